#pragma once
// Downloading the picture list and cutting it into page files.
#include <cstdint>

// Asks for a list download (a data answer of the server). When none runs, one starts on a worker thread;
// while one runs, the next waits behind it, and further requests merge into the waiting one.
void RequestListDownload();
// Whether a requested download runs or waits.
bool ListDownloadBusy();
// Entry routine of a list download's worker thread: runs DownloadPictureList, then the download that
// waits, if any, until none waits.
void DownloadListThread();
// Fetches the list, keeps it in ListText, sets PageCount, writes every page's file, then starts a page
// display of CurrentPage (StartPageDisplay). An empty list (or none fetched) writes no file and leaves
// PageCount as it is; the page display of CurrentPage follows all the same, on the last list's files.
// Downloads run one at a time.
void DownloadPictureList();

// Pages of twelve lines for a list of lines >= 1 lines: lines / 12 rounded up.
std::int32_t PagesForLines(int lines);
