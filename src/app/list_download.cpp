#include "app/list_download.h"

#include <cmath>
#include <mutex>

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/merged_runs.h"
#include "app/page_display.h"
#include "app/page_files.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/threads.h"
#include "platform/kit/control_properties.h"
#include "web/text_fetch.h"

namespace {

// Held for a whole download: ListText, the scratch edit box and the page files have one writer at a time,
// so a page file never mixes two lists.
std::mutex downloadSerial;

// The downloads data answers ask for: the list is fetched when a download starts.
MergedRuns requestedDownloads;

}  // namespace

void RequestListDownload() {
    if (requestedDownloads.Request() && !form::StartThread(&DownloadListThread)) requestedDownloads.StartFailed();
}

bool ListDownloadBusy() { return requestedDownloads.Busy(); }

void DownloadListThread() {
    do {
        DownloadPictureList();
    } while (requestedDownloads.TakeWaiting());
}

std::int32_t PagesForLines(int lines) {
    const double q = lines / 12.0;
    const double t = std::trunc(q);
    const float d = static_cast<float>(t - q);
    return std::fabs(d) <= 1e-7 ? ToInt(t) : ToInt(q + 1);
}

void DownloadPictureList() {
    std::lock_guard serial(downloadSerial);
    const Text fetched = WebFetchText(ConcatText(Text("http://"), Settings().listHost, Text("/all.txt")));
    ListText = ToText(fetched);
    TextList lines = SplitText(ListText, Text("\r\n"));
    const int n = ListCount(lines);
    if (n == 0) {
        // The last list with a line stays in force: its page count and page files, and so the page on show
        // (placeholders first, then the page CurrentPage of that list), agree with what paging reaches.
        StartPageDisplay();
        return;
    }
    PageCount = PagesForLines(n);
    const std::int32_t pages = PageCount.load();
    const ControlRef scratch = MainControl(kScratchEdit);
    // A page file is replaced whole (written beside it, then renamed over it): a page display reading it
    // meanwhile gets the old page or the new one, never a mix and never nothing.
    PageFileWriter pageFiles;
    for (std::int32_t page = 1; page <= pages; ++page) {
        kit::SetEditContent(scratch, Text());
        const int m = ListCount(lines);
        const int take = m >= 12 ? 12 : m;
        for (int j = 1; j <= take; ++j) {
            kit::exui_charuwenben_EditboxEx(scratch, -1, ConcatText(ListItem(lines, j), Text("\r\n")));
            WaitWithEvents(1);
        }
        pageFiles.Write(page, ToBytes(kit::EditContent(scratch)));
        if (m >= 12) RemoveFirstItems(lines, 12);
    }
    pageFiles.Finish();
    StartPageDisplay();
}
