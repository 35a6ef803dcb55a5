#pragma once
// Showing a page of the picture list in the grid, and paging.
#include "app/wait_with_events.h"

// Page displays. Each one asked for replaces the one on show, which stops at once: it fetches no further
// picture and writes no picture or button state.

// Asks for a display of the page CurrentPage on a worker thread (a click's, a list download's): it sets
// the twelve slots to the placeholder, then each line's picture of the page's file in its slot. A page
// beyond PageCount (once a list has come) shows empty.
void StartPageDisplay();
// Entry routine of the page displays' worker threads: runs the displays asked for until none waits.
void ShowPageThread();

// A change of the paging state on the UI thread (a click): from its beginning the display on show writes
// nothing more, and a display asked for starts only at its end, on the state as changed.
void BeginPagingChange();
// The same for a change after which the grid keeps the page on show until a later display replaces it (a
// refresh): the display on show goes on setting its pictures, but no longer the paging buttons.
void BeginPagingChangeKeepingThePage();
void EndPagingChange();

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
