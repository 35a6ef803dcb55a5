#pragma once
// Showing a page of the picture list in the grid, and paging.
#include <cstdint>
#include <optional>

// Entry routine of a page display's worker thread: runs ShowPage.
void ShowPageThread();
// Shows the page CurrentPage in the grid.
void ShowPage();
// Waits time × unit (unit omitted or 0: milliseconds; 1 seconds; 2 minutes; 3 hours; else that many ms)
// while the calling thread's messages keep flowing. Always 1.
std::int32_t WaitWithEvents(std::int32_t time, std::optional<std::int32_t> unit = std::nullopt);

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
