#include "app/page_display.h"

#include "app/app_globals.h"
#include "app/merged_runs.h"
#include "app/page_files.h"
#include "text/text_ops.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "platform/form/files.h"
#include "platform/form/http_read_file.h"
#include "platform/form/threads.h"
#include "platform/kit/control_properties.h"

namespace {

// A control of the main window, the window the picture slots belong to: known on a worker without asking
// the UI thread.
ControlRef GridWindowControl(int control) { return {PictureSlots[0].window, control}; }

// The page displays that list downloads start; each reads CurrentPage when it starts.
MergedRuns displaysAfterDownloads;

}  // namespace

void ShowPageThread() { ShowPage(); }

void ShowPageAfterDownload() {
    if (displaysAfterDownloads.Request() && !form::StartThread(&ShowPageAfterDownloadThread))
        displaysAfterDownloads.StartFailed();
}

void ShowPageAfterDownloadThread() {
    do {
        ShowPage();
    } while (displaysAfterDownloads.TakeWaiting());
}

void ShowPlaceholders() {
    // The slots name 图片框EX1 … 图片框EX12 in order; they are known without asking the UI thread.
    for (const ControlRef& slot : PictureSlots) kit::SetPicture(slot, PlaceholderPicture);
}

void ShowPage() {
    ShowPlaceholders();
    const Text fileName = PageFileName(CurrentPage.load());
    const TextList lines = SplitText(ToText(form::ReadFile(fileName)), Text("\r\n"));
    const int n = ListCount(lines);
    if (n <= 11) kit::SetButtonDisabled(GridWindowControl(kNextPageButton), true);
    // A foreign or stale file may hold more lines than there are slots.
    for (int i = 1; i <= n && i <= 12; ++i) {
        kit::SetPicture(PictureSlots[i - 1], form::HttpReadFile(ListItem(lines, i)));
        WaitWithEvents(1);
    }
}

void OnPrevPageClick() {
    kit::SetButtonDisabled(MainControl(kNextPageButton), false);
    CurrentPage.fetch_sub(1);
    if (CurrentPage == 1) kit::SetButtonDisabled(MainControl(kPrevPageButton), true);
    kit::SetLabelCaption(MainControl(kPageLabel), ToText(CurrentPage.load()));
    form::StartThread(&ShowPageThread);
}

void OnNextPageClick() {
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    CurrentPage.fetch_add(1);
    if (CurrentPage == PageCount) kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    kit::SetLabelCaption(MainControl(kPageLabel), ToText(CurrentPage.load()));
    form::StartThread(&ShowPageThread);
}
