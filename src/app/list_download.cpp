#include "app/list_download.h"

void DownloadListThread() { DownloadPictureList(); }
void DownloadPictureList() {}
