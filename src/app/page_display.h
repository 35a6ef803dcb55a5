#pragma once
// Showing a page of the picture list in the grid, and paging.
#include "app/wait_with_events.h"

// Page displays. Each one asked for replaces the one on show, which stops at once: it fetches no further
// picture and writes no picture or button state.

// Asks for a display of the page CurrentPage on a worker thread (a click's, a list download's).
void StartPageDisplay();
// Entry routine of the page displays' worker threads: runs the displays asked for until none waits.
void ShowPageThread();
// Shows the page CurrentPage in the grid on the calling thread: placeholders first, then each line's
// picture in its slot. A page beyond PageCount (once a list has come) shows empty.
void ShowPage();
// Replaces the display on show by twelve placeholders: sets the picture of 图片框EX1 … 图片框EX12, in
// this order, to PlaceholderPicture.
void ShowPlaceholders();

// A change of the paging state on the UI thread (a click, a refresh): from its beginning the display on
// show writes nothing more, and a display asked for starts only at its end, on the state as changed.
void BeginPagingChange();
void EndPagingChange();

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
