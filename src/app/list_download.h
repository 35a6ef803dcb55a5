#pragma once
// Downloading the picture list and cutting it into page files.
#include <cstdint>

// Entry routine of a list download's worker thread: runs DownloadPictureList.
void DownloadListThread();
// Fetches the list, keeps it in ListText, sets PageCount, writes every page's file, then starts a page
// display of CurrentPage. An empty list only resets the grid to placeholders. Downloads run one at a time.
void DownloadPictureList();

// Pages of twelve lines for a list of lines >= 1 lines: lines / 12 rounded up.
std::int32_t PagesForLines(int lines);
