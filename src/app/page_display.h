#pragma once
// Showing a page of the picture list in the grid, and paging.
#include "app/wait_with_events.h"

// Entry routine of a page display's worker thread: runs ShowPage.
void ShowPageThread();
// The page display that ends a list download. One runs at a time on a worker thread; one started while it
// runs waits behind it, and further ones merge into the waiting one.
void ShowPageAfterDownload();
// Entry routine of that worker thread: runs ShowPage, then the waiting one, if any, until none waits.
void ShowPageAfterDownloadThread();
// Shows the page CurrentPage in the grid: placeholders first, then each line's picture in its slot.
void ShowPage();
// Sets the picture of 图片框EX1 … 图片框EX12, in this order, to PlaceholderPicture.
void ShowPlaceholders();

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
