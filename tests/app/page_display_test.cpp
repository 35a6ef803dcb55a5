// Showing a page file in the grid, paging, and the wait that keeps messages flowing.
#include "app/page_display.h"

#include <atomic>
#include <climits>
#include <thread>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/server_link.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "grid_fixture.h"
#include "platform/form/threads.h"
#include "platform/kit/control_properties.h"

namespace {

using PageDisplayTest = GridTest;

bool NextDisabled() { return kit::ButtonDisabled(MainControl(kNextPageButton)); }
bool PrevDisabled() { return kit::ButtonDisabled(MainControl(kPrevPageButton)); }

TEST_F(PageDisplayTest, TwelveLinesFillTheGridElevenDisableNextPage) {
    WritePageFile(1, Lines(Urls(Names("t", 12))));
    StartPageDisplay();
    EXPECT_TRUE(WaitForGrid(Names("t", 12)));
    EXPECT_FALSE(NextDisabled());
    std::vector<std::string> expected;
    for (const std::string& name : Names("t", 12)) expected.push_back("/p/" + name);
    EXPECT_EQ(PictureRequests(), expected);  // one after the other, in line order

    // A full page leaves a disabled button disabled: a page display never enables it.
    kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    MarkSlots();
    StartPageDisplay();
    EXPECT_TRUE(WaitForGrid(Names("t", 12)));
    EXPECT_TRUE(NextDisabled());

    kit::SetButtonDisabled(MainControl(kNextPageButton), false);
    MarkSlots();
    WritePageFile(1, Lines(Urls(Names("e", 11))));
    StartPageDisplay();
    EXPECT_TRUE(WaitForGrid(Names("e", 11)));  // slot 12 keeps the placeholder
    EXPECT_TRUE(NextDisabled());
}

TEST_F(PageDisplayTest, OddLinesAndFailedFetches) {
    const int closedPort = [] {
        peers::HttpPeer gone;
        return gone.Port();
    }();
    const std::vector<std::string> lines = {
        PictureUrl("one"),
        PictureUrl("two#fragment"),                            // fetched without the fragment
        "",                                                    // no request
        peer_.Url("/missing"),                                 // the error page's bytes are set
        "http://127.0.0.1:" + std::to_string(closedPort) + "/p/x.gif",  // nothing answers: an empty box
        "not a url",                                           // does not parse: an empty box
        PictureUrl("seven"),
    };
    WritePageFile(3, Lines(lines));
    CurrentPage = 3;
    StartPageDisplay();
    const std::string error = "<html>404</html>";
    const std::vector<ByteBuffer> expected = {
        PictureBytes("one"), PictureBytes("two"), {}, ByteBuffer(error.begin(), error.end()), {}, {},
        PictureBytes("seven"), PlaceholderPicture, PlaceholderPicture, PlaceholderPicture, PlaceholderPicture,
        PlaceholderPicture,
    };
    EXPECT_TRUE(PumpUntil([&] { return Grid() == expected; }));
    EXPECT_EQ(PictureRequests(), (std::vector<std::string>{"/p/one", "/p/two", "/missing", "/p/seven"}));
    EXPECT_TRUE(NextDisabled());
}

TEST_F(PageDisplayTest, StaleFileOfMoreThanTwelveLinesFillsTwelveSlots) {
    WritePageFile(1, Lines(Urls(Names("s", 14))));
    StartPageDisplay();
    EXPECT_TRUE(WaitForGrid(Names("s", 12)));
    EXPECT_EQ(PictureRequests().size(), 12u);
    EXPECT_FALSE(NextDisabled());
}

TEST_F(PageDisplayTest, MissingPageFileShowsPlaceholdersAndDisablesNextPage) {
    CurrentPage = 4;
    StartPageDisplay();
    EXPECT_TRUE(WaitForGrid({}));
    EXPECT_TRUE(PumpUntil(NextDisabled));
    EXPECT_TRUE(PictureRequests().empty());
}

TEST_F(PageDisplayTest, PagingForwardAndBack) {
    WritePageFile(1, Lines(Urls(Names("p1-", 12))));
    WritePageFile(2, Lines(Urls(Names("p2-", 12))));
    WritePageFile(3, Lines(Urls(Names("p3-", 4))));
    PageCount = 3;

    OnNextPageClick();
    EXPECT_EQ(CurrentPage.load(), 2);
    EXPECT_FALSE(PrevDisabled());
    EXPECT_FALSE(NextDisabled());
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "2");
    EXPECT_TRUE(WaitForGrid(Names("p2-", 12)));

    MarkSlots();
    OnNextPageClick();  // the last page: disabled by the page count
    EXPECT_EQ(CurrentPage.load(), 3);
    EXPECT_TRUE(NextDisabled());
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "3");
    EXPECT_TRUE(WaitForGrid(Names("p3-", 4)));

    MarkSlots();
    OnPrevPageClick();
    EXPECT_TRUE(WaitForGrid(Names("p2-", 12)));
    MarkSlots();
    OnPrevPageClick();  // from page 2 back to 1
    EXPECT_EQ(CurrentPage.load(), 1);
    EXPECT_TRUE(PrevDisabled());
    EXPECT_FALSE(NextDisabled());
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_TRUE(WaitForGrid(Names("p1-", 12)));
    EXPECT_FALSE(NextDisabled());
}

TEST_F(PageDisplayTest, PagesBeyondTheListShowEmptyWhateverFileTheirNumberHas) {
    ServeList(Lines(Urls(Names("x", 12))));
    RunOnWorker(&DownloadListThread);
    ASSERT_TRUE(WaitForGrid(Names("x", 12)));
    EXPECT_EQ(PageCount.load(), 1);
    EXPECT_FALSE(NextDisabled());  // a last page of twelve lines shown without a click leaves it enabled

    // Page 2 lies beyond the list: the click disables 下一页, and a file of that number left by a longer
    // list is not shown.
    WritePageFile(2, Lines(Urls(Names("stale", 12))));
    MarkSlots();
    OnNextPageClick();
    EXPECT_EQ(CurrentPage.load(), 2);
    EXPECT_TRUE(NextDisabled());
    EXPECT_TRUE(WaitForGrid({}));
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(PictureRequests().size(), 12u);  // page 1's alone

    // Before the first list of a run there is no last page: the files an earlier run left are shown.
    OnPrevPageClick();
    ASSERT_TRUE(WaitForGrid(Names("x", 12)));
    PageCount = 0;
    MarkSlots();
    OnNextPageClick();
    EXPECT_TRUE(WaitForGrid(Names("stale", 12)));
    EXPECT_FALSE(NextDisabled());
}

TEST_F(PageDisplayTest, ARefreshThatGetsNoAnswerLeavesThePageOnShowWhole) {
    WritePageFile(1, Lines(Urls(Names("one-", 12))));
    WritePageFile(2, Lines(Urls(Names("two-", 5))));
    PageCount = 2;
    // Page 2's pictures come slowly: the refresh comes while its display is half-way.
    AnswerPicturesAfter([](const std::string&) { return std::chrono::milliseconds(100); });
    OnNextPageClick();
    ASSERT_TRUE(PumpUntil([] { return Grid()[1] == PictureBytes("two-2"); }));
    OnRefreshClick();  // the server never answers

    // The page on show is drawn to its end, each picture fetched once; the refresh's paging state stands.
    EXPECT_TRUE(WaitForGrid(Names("two-", 5)));
    std::vector<std::string> once;
    for (const std::string& name : Names("two-", 5)) once.push_back("/p/" + name);
    EXPECT_EQ(PictureRequests(), once);
    EXPECT_EQ(CurrentPage.load(), 1);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_TRUE(PrevDisabled());
    EXPECT_FALSE(NextDisabled());

    // The list the answer brings replaces it with its page 1.
    AnswerPicturesAfter([](const std::string&) { return std::chrono::milliseconds(0); });
    ServeList(Lines(Urls(Names("new-", 30))));
    RunOnWorker(&DownloadListThread);
    EXPECT_TRUE(WaitForGrid(Names("new-", 12)));
    EXPECT_FALSE(NextDisabled());
}

TEST_F(PageDisplayTest, TheDisplayARefreshKeepsLeavesTheButtonsAsTheRefreshSetThem) {
    // Page 2 holds three lines, then, after a NUL, bytes that take a while to read: the refresh comes
    // after the display has set the placeholders and before it knows its page is short.
    std::string file = Lines(Urls(Names("short-", 3)));
    file += '\0';
    file.append(std::size_t{16} << 20, 'x');
    WritePageFile(2, file);
    PageCount = 3;
    OnNextPageClick();
    ASSERT_TRUE(WaitForGrid({}));
    OnRefreshClick();
    EXPECT_TRUE(WaitForGrid(Names("short-", 3)));
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_TRUE(PrevDisabled());
    EXPECT_FALSE(NextDisabled());  // the list the refresh asks for may have a page 2
}

TEST_F(PageDisplayTest, ADisplayThatGetsNoThreadIsStartedALittleLater) {
    WritePageFile(2, Lines(Urls(Names("late-", 3))));
    PageCount = 2;
    // The displays of earlier tests have ended by now, so no worker is left to take the display asked for.
    Pump(std::chrono::milliseconds(300));
    form::FailThreadStarts(&ShowPageThread, 4);
    OnNextPageClick();
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "2");
    EXPECT_TRUE(WaitForGrid(Names("late-", 3)));
    form::FailThreadStarts(&ShowPageThread, 0);
}

TEST_F(PageDisplayTest, PreviousFromPageOneShowsPageZero) {
    // The handler tests no bound: should 上一页 be enabled on page 1, it steps to page 0.
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    OnPrevPageClick();
    EXPECT_EQ(CurrentPage.load(), 0);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "0");
    EXPECT_FALSE(PrevDisabled());
    EXPECT_TRUE(WaitForGrid({}));
    EXPECT_TRUE(PumpUntil(NextDisabled));
}

TEST(WaitWithEvents, DueTimeIsTimeTimesUnitInHundredsOfNanosecondsBeforeNow) {
    struct Case {
        std::int32_t time;
        std::optional<std::int32_t> unit;
        std::int64_t due;
    } cases[] = {
        {1, std::nullopt, -10000},
        {1, 0, -10000},
        {1, 1, -10000000},
        {1, 2, -600000000},
        {1, 3, -36000000000},
        {1, 5, -50000},
        {7, -1, 70000},  // a negative length lies in the past: the wait ends at once
        {0, 3, 0},
        {INT32_MAX, 3, INT64_MIN},  // beyond 64 bits
    };
    for (const Case& c : cases) EXPECT_EQ(WaitDueTime(c.time, c.unit), c.due) << c.time << " " << c.unit.value_or(-99);
}

TEST_F(PageDisplayTest, WaitWithEventsKeepsTheUiThreadServing) {
    // A worker's control read needs the UI thread; it is answered while the UI thread waits, and only
    // waits keep the UI thread here (a busy machine may start the worker late).
    std::atomic<bool> written{false};
    std::thread worker([&] {
        kit::SetLabelCaption(MainControl(kPageLabel), "served");
        written = kit::LabelCaption(MainControl(kPageLabel)) == "served";
    });
    for (int waits = 0; waits < 400 && !written; ++waits) EXPECT_EQ(WaitWithEvents(50), 1);
    EXPECT_TRUE(written.load());
    worker.join();
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "served");

    // On a worker it is a pause that ends.
    std::atomic<std::int32_t> result{0};
    std::thread pausing([&] { result = WaitWithEvents(1) + WaitWithEvents(0, 1) + WaitWithEvents(-5); });
    pausing.join();
    EXPECT_EQ(result.load(), 3);
}

}  // namespace
