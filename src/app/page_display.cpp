#include "app/page_display.h"

void OnPrevPageClick() {}
void OnNextPageClick() {}
