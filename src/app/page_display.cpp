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

// What a display works from, read when it starts.
struct PagingState {
    std::int32_t page = 0;
    std::int32_t pages = 0;
};

void ShowPageAs(const LatestRuns::Run& run, const PagingState& state) {
    if (!displays.WriteIfCurrent(run, WritePlaceholders)) return;
    // A page beyond the last list's page count is empty, whatever file of that number an older list left.
    const TextList lines = state.pages > 0 && state.page > state.pages
                               ? TextList()
                               : SplitText(ToText(form::ReadFile(PageFileName(state.page))), Text("\r\n"));
    const int n = ListCount(lines);
    // The button belongs to the paging state the display started from: a refresh since has set its own.
    if (n <= 11)
        displays.WriteIfUnchanged(run, [] { kit::SetButtonDisabled(GridWindowControl(kNextPageButton), true); });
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
    PagingState state;
    const auto read = [&state] { state = {CurrentPage.load(), PageCount.load()}; };
    while (const std::optional<LatestRuns::Run> run = displays.Take(read)) ShowPageAs(*run, state);
}

void StartPageDisplay() { displays.Ask(); }

void BeginPagingChange() { displays.Hold(); }

void BeginPagingChangeKeepingThePage() { displays.HoldKeeping(); }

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
