#pragma once
// Downloading the picture list and cutting it into page files.

// Entry routine of a list download's worker thread: runs DownloadPictureList.
void DownloadListThread();
// Fetches the list, keeps it in ListText, sets PageCount, writes every page's file, then starts a page
// display of CurrentPage.
void DownloadPictureList();
