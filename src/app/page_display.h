#pragma once
// Showing a page of the picture list in the grid, and paging.
#include "app/wait_with_events.h"

// Entry routine of a page display's worker thread: runs ShowPage.
void ShowPageThread();
// Shows the page CurrentPage in the grid: placeholders first, then each line's picture in its slot.
void ShowPage();
// Sets the picture of 图片框EX1 … 图片框EX12, in this order, to PlaceholderPicture.
void ShowPlaceholders();

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
