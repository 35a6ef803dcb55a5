#include "app/page_display.h"

#include "app/app_globals.h"
#include "app/latest_runs.h"
#include "app/page_files.h"
#include "app/picture_fetch.h"
#include "text/text_ops.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "platform/form/files.h"
#include "platform/form/http_read_file.h"
#include "platform/kit/control_properties.h"

namespace {

// A control of the main window, the window the picture slots belong to: known on a worker without asking
// the UI thread.
ControlRef GridWindowControl(int control) { return {PictureSlots[0].window, control}; }

// The page displays: the latest one asked for (by a click, a refresh, a list download) is the only one
// that fetches and writes. Never destroyed: workers may still ask it at the end of the process.
LatestRuns& displays = *new LatestRuns(&ShowPageThread);

void WritePlaceholders() {
    // The slots name 图片框EX1 … 图片框EX12 in order; they are known without asking the UI thread.
    for (const ControlRef& slot : PictureSlots) kit::SetPicture(slot, PlaceholderPicture);
}

void ShowPageAs(const LatestRuns::Run& run) {
    if (!displays.WriteIfCurrent(run, WritePlaceholders)) return;
    const std::int32_t page = CurrentPage.load();
    // A page beyond the last list's page count is empty, whatever file of that number an older list left.
    const std::int32_t pages = PageCount.load();
    const TextList lines = pages > 0 && page > pages
                               ? TextList()
                               : SplitText(ToText(form::ReadFile(PageFileName(page))), Text("\r\n"));
    const int n = ListCount(lines);
    if (n <= 11 && !displays.WriteIfCurrent(run, [] {
            kit::SetButtonDisabled(GridWindowControl(kNextPageButton), true);
        }))
        return;
    // A foreign or stale file may hold more lines than there are slots.
    for (int i = 1; i <= n && i <= 12; ++i) {
        ByteBuffer picture = FetchPicture(ListItem(lines, i), *run.fetches);
        if (!displays.WriteIfCurrent(run, [&] { kit::SetPicture(PictureSlots[i - 1], std::move(picture)); }))
            return;
        WaitWithEvents(1);
    }
}

}  // namespace

void ShowPageThread() {
    while (const std::optional<LatestRuns::Run> run = displays.Take()) ShowPageAs(*run);
}

void StartPageDisplay() { displays.Ask(); }

void ShowPage() { ShowPageAs(displays.Begin()); }

void ShowPlaceholders() { displays.WriteIfCurrent(displays.Begin(), WritePlaceholders); }

void BeginPagingChange() { displays.Hold(); }

void EndPagingChange() { displays.Release(); }

void OnPrevPageClick() {
    BeginPagingChange();
    kit::SetButtonDisabled(MainControl(kNextPageButton), false);
    CurrentPage.fetch_sub(1);
    if (CurrentPage == 1) kit::SetButtonDisabled(MainControl(kPrevPageButton), true);
    kit::SetLabelCaption(MainControl(kPageLabel), ToText(CurrentPage.load()));
    StartPageDisplay();
    EndPagingChange();
}

void OnNextPageClick() {
    BeginPagingChange();
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    CurrentPage.fetch_add(1);
    // At or beyond the last page of a list; before the first list there is none.
    const std::int32_t pages = PageCount.load();
    if (pages > 0 && CurrentPage >= pages) kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    kit::SetLabelCaption(MainControl(kPageLabel), ToText(CurrentPage.load()));
    StartPageDisplay();
    EndPagingChange();
}
