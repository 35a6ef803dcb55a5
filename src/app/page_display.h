#pragma once
// Showing a page of the picture list in the grid, and paging.

// Clicks on 按钮_上一页 and 按钮_下一页.
void OnPrevPageClick();
void OnNextPageClick();
