// Page displays that overlap: whatever the clicks, refreshes and data answers, and however slowly the
// pictures come, the window ends showing the last page asked for, and replaced displays stop at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/page_display.h"
#include "app/server_link.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "grid_fixture.h"
#include "platform/kit/control_properties.h"
#include "server_fixture.h"

namespace {

bool NextDisabled() { return kit::ButtonDisabled(MainControl(kNextPageButton)); }
bool PrevDisabled() { return kit::ButtonDisabled(MainControl(kPrevPageButton)); }

// The kit raises a click only on an enabled button.
void ClickNext() {
    if (!NextDisabled()) OnNextPageClick();
}
void ClickPrev() {
    if (!PrevDisabled()) OnPrevPageClick();
}

class LatestPageTest : public GridTest {
protected:
    // What the window shows that does not agree with page, in a list whose last page holds fewer than twelve
    // lines: the label; the twelve slots, which hold the pictures of the page's file (a picture /p/<name> is
    // "GIF:<name>") or, beyond the list, placeholders; 上一页 disabled on page 1 alone; 下一页 disabled from
    // the last page on. Empty when all agree.
    static std::string Disagreement(int page) {
        std::string wrong;
        if (CurrentPage.load() != page) wrong += "current page " + std::to_string(CurrentPage.load()) + "; ";
        const Text label = kit::LabelCaption(MainControl(kPageLabel));
        if (label != std::to_string(page)) wrong += "label " + label + "; ";
        std::vector<ByteBuffer> expected(12, PlaceholderPicture);
        if (page <= PageCount.load()) {
            const std::string file = ReadPageFile(page);
            std::size_t slot = 0;
            for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos && slot < 12;
                 at = end + 2) {
                const std::string url = file.substr(at, end - at);
                const std::string text = "GIF:" + url.substr(url.find("/p/") + 3);
                expected[slot++] = ByteBuffer(text.begin(), text.end());
            }
        }
        const std::vector<ByteBuffer> grid = Grid();
        for (std::size_t i = 0; i < 12; ++i) {
            if (grid[i] == expected[i]) continue;
            const std::string shown =
                grid[i] == PlaceholderPicture ? "placeholder" : std::string(grid[i].begin(), grid[i].end());
            wrong += "slot " + std::to_string(i + 1) + " shows \"" + shown + "\"; ";
        }
        if (PrevDisabled() != (page == 1)) wrong += PrevDisabled() ? "previous disabled; " : "previous enabled; ";
        if (NextDisabled() != (page >= PageCount.load()))
            wrong += NextDisabled() ? "next disabled; " : "next enabled; ";
        return wrong;
    }
};

TEST_F(LatestPageTest, FastPagingAndDataAnswersEndOnTheLastPageAskedFor) {
    // A quarter of the pictures answer slowly, so the displays of earlier clicks would still be fetching
    // when later ones are done.
    const auto delay = [](const std::string& name) {
        const std::size_t h = std::hash<std::string>{}(name);
        return std::chrono::milliseconds(h % 4 == 0 ? 100 + h / 4 % 200 : 5 + h / 4 % 20);
    };
    constexpr int kRounds = 20;
    int consistent = 0;
    for (int round = 1; round <= kRounds; ++round) {
        std::mt19937 random(round);
        const auto pick = [&random](int below) { return static_cast<int>(random() % below); };
        int lines = 13 + pick(60);
        if (lines % 12 == 0) ++lines;  // the last page holds fewer than twelve lines
        int version = 0;
        const auto dataAnswer = [&] {
            ServeList(Lines(Urls(Names("r" + std::to_string(round) + "v" + std::to_string(++version) + "-", lines))));
            RequestListDownload();
        };
        SetUp();
        dataAnswer();
        ASSERT_TRUE(PumpUntil([] { return Disagreement(1).empty() && !ListDownloadBusy(); })) << Disagreement(1);
        AnswerPicturesAfter(delay);

        int page = 1;  // the last page asked for
        for (int step = 0; step < 20; ++step) {
            switch (pick(8)) {
            case 0: case 1: case 2:
                if (!NextDisabled()) ++page;
                ClickNext();
                break;
            case 3: case 4: case 5:
                if (!PrevDisabled()) --page;
                ClickPrev();
                break;
            case 6:  // the server answers a refresh a moment later
                page = 1;
                OnRefreshClick();
                Pump(std::chrono::milliseconds(pick(60)));
                dataAnswer();
                break;
            default:  // the server sends a new list unasked
                dataAnswer();
            }
            Pump(std::chrono::milliseconds(pick(40)));
        }
        // Once quiet, and still after the slowest picture would have come.
        const bool settled = PumpUntil([&] { return !ListDownloadBusy() && Disagreement(page).empty(); });
        Pump(std::chrono::milliseconds(400));
        const std::string wrong = Disagreement(page);
        EXPECT_TRUE(settled && wrong.empty()) << "round " << round << ", page " << page << ": " << wrong;
        consistent += settled && wrong.empty();
    }
    std::printf("rounds of fast paging that end consistent: %d of %d\n", consistent, kRounds);
}

TEST_F(LatestPageTest, QuickClicksAgainstSlowPicturesHoldFewThreads) {
    constexpr int kClicks = 300;
    ServeList(Lines(Urls(Names("q", 30 * 12 - 5))));
    RunOnWorker(&DownloadListThread);
    ASSERT_TRUE(WaitForGrid(Names("q", 12)));
    AnswerPicturesAfter([](const std::string&) { return std::chrono::milliseconds(2000); });
    const int threadsBefore = ProgramThreads();
    int most = threadsBefore;
    std::mt19937 random(300);
    int page = 1;
    for (int click = 0; click < kClicks; ++click) {
        if (random() % 2 == 0 || PrevDisabled()) {
            if (!NextDisabled()) ++page;
            ClickNext();
        } else {
            --page;
            ClickPrev();
        }
        Pump(std::chrono::milliseconds(1));
        most = std::max(most, ProgramThreads());
    }
    AnswerPicturesAfter([](const std::string&) { return std::chrono::milliseconds(0); });
    EXPECT_TRUE(PumpUntil([&] { return Disagreement(page).empty(); })) << Disagreement(page);
    // The displays that were replaced have ended.
    EXPECT_TRUE(PumpUntil([&] { return ProgramThreads() <= threadsBefore; }));
    std::printf("threads at most during %d quick clicks: %d over the %d before\n", kClicks, most - threadsBefore,
                threadsBefore);
    EXPECT_LE(most - threadsBefore, 32);
}

TEST_F(LatestPageTest, ATricklingPictureHoldsBackNoLaterDisplay) {
    // Page 1's third picture sends one byte every 50 seconds, under the receive time-out.
    Trickle("a3");
    const int threadsBefore = ProgramThreads();
    ServeList(Lines(Urls(Names("a", 24))));
    RequestListDownload();
    const auto asked = [this](const std::string& name) {
        const std::vector<std::string> requests = PictureRequests();
        return std::find(requests.begin(), requests.end(), "/p/" + name) != requests.end();
    };
    ASSERT_TRUE(PumpUntil([&] { return asked("a3"); }));

    const auto start = std::chrono::steady_clock::now();
    ClickNext();
    const std::vector<std::string> a = Names("a", 24);
    EXPECT_TRUE(WaitForGrid({a.begin() + 12, a.end()}));
    // The server answers a refresh with a new list; the display its download asks for runs at once.
    OnRefreshClick();
    ServeList(Lines(Urls(Names("b", 20))));
    RequestListDownload();
    EXPECT_TRUE(WaitForGrid(Names("b", 12)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(Disagreement(1).empty()) << Disagreement(1);

    // The display the trickle held fetched nothing after it, and its fetch was broken off: no thread is
    // left waiting for the next byte.
    EXPECT_FALSE(asked("a4"));
    EXPECT_TRUE(PumpUntil([&] { return ProgramThreads() <= threadsBefore; }));
}

TEST_F(LatestPageTest, AListThatShrinksBelowTheCurrentPageShowsItEmpty) {
    ServeList(Lines(Urls(Names("six", 66))));  // six pages, the last of six lines
    RunOnWorker(&DownloadListThread);
    ASSERT_TRUE(WaitForGrid(Names("six", 12)));
    for (int i = 0; i < 4; ++i) ClickNext();
    ASSERT_TRUE(PumpUntil([] { return Disagreement(5).empty(); })) << Disagreement(5);
    const std::string oldPage5 = ReadPageFile(5);
    const auto olderPictures = [this] {
        const std::vector<std::string> requests = PictureRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& t) { return t.rfind("/p/six", 0) == 0; });
    };
    const auto olderBefore = olderPictures();

    // A data answer brings a list of two pages while the user is on page 5.
    ServeList(Lines(Urls(Names("two", 20))));
    MarkSlots();
    RunOnWorker(&DownloadListThread);
    EXPECT_EQ(PageCount.load(), 2);
    EXPECT_EQ(ReadPageFile(5), oldPage5);  // the older list's file stays, unshown
    EXPECT_TRUE(PumpUntil([] { return Disagreement(5).empty(); })) << Disagreement(5);

    // Back through the pages beyond the list to the list's own.
    for (int page = 4; page >= 1; --page) {
        ClickPrev();
        EXPECT_TRUE(PumpUntil([page] { return Disagreement(page).empty(); })) << page << ": " << Disagreement(page);
    }
    EXPECT_EQ(olderPictures(), olderBefore);  // no picture of the older list was asked for again
}

}  // namespace
