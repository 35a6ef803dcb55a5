#include "app/page_display.h"

void ShowPageThread() { ShowPage(); }
void ShowPage() {}
std::int32_t WaitWithEvents(std::int32_t, std::optional<std::int32_t>) { return 1; }
void OnPrevPageClick() {}
void OnNextPageClick() {}
