#include "shadow/gdiplus_startup.h"

std::uintptr_t GdiplusToken = 0;

void StartGdiplus() {}
void InitGdiplusModule() { StartGdiplus(); }
