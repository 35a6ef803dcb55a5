#pragma once
// Graphics start-up for the whole process; it is never shut down.
#include <cstdint>

// 0 until graphics have been started, then the start-up token.
extern std::uintptr_t GdiplusToken;

void StartGdiplus();
// The subsystem's module initialiser, run once at program start.
void InitGdiplusModule();
