// The picture list cut into page files, against a list peer and a temporary data folder.
#include "app/list_download.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/page_display.h"
#include "app/page_files.h"
#include "app/server_link.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "grid_fixture.h"
#include "platform/kit/control_properties.h"
#include "server_fixture.h"

namespace {

using ListDownloadTest = GridTest;

TEST(PagesForLines, IsTheLineCountOverTwelveRoundedUp) {
    for (int n = 1; n <= 1000; ++n) EXPECT_EQ(PagesForLines(n), (n + 11) / 12) << n;
    EXPECT_EQ(PagesForLines(2147483647), 178956971);
}

TEST_F(ListDownloadTest, ListsAreCutIntoPageFilesOfTwelveLines) {
    struct Case {
        const char* name;
        std::vector<std::string> names;  // the list's lines (picture names; "" an empty line)
        bool trailingCrLf;
    };
    std::vector<std::string> middleEmpty = Names("m", 14);
    middleEmpty.insert(middleEmpty.begin() + 2, "");
    const Case cases[] = {
        {"1 line", Names("a", 1), false},
        {"12 lines", Names("b", 12), true},
        {"13 lines", Names("c", 13), false},
        {"24 lines", Names("d", 24), true},
        {"25 lines", Names("e", 25), false},
        {"only CR LF: one empty line", {""}, true},
        {"an empty line in the middle", middleEmpty, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::vector<std::string> lines = Urls(c.names);
        std::string list = Lines(lines);
        if (!c.trailingCrLf) list.resize(list.size() - 2);
        ServeList(list);
        RunOnWorker(&DownloadPictureList);

        const int pages = static_cast<int>((lines.size() + 11) / 12);
        EXPECT_EQ(PageCount.load(), pages) << c.name;
        EXPECT_EQ(ListText, list) << c.name;
        for (int p = 1; p <= pages; ++p) {
            const auto first = lines.begin() + 12 * (p - 1);
            const auto last = lines.begin() + std::min<std::size_t>(12 * p, lines.size());
            EXPECT_EQ(ReadPageFile(p), Lines({first, last})) << c.name << ", page " << p;
        }
        EXPECT_FALSE(PageFileExists(pages + 1)) << c.name;
        EXPECT_FALSE(PageFileExists(0)) << c.name;
        // The download ends by showing page 1 of the new list.
        WaitForGrid({c.names.begin(), c.names.begin() + std::min<std::size_t>(12, c.names.size())});
    }
    // Empty lines are never asked for.
    for (const std::string& target : PictureRequests()) EXPECT_NE(target, "/p/") << target;
}

TEST_F(ListDownloadTest, LinesEndingInTheEuroSignKeepTheirLineBreaks) {
    // "€" comes as UTF-8 and is the one byte 0x80 in code page 936, a character of its own.
    std::vector<std::string> utf8, local;
    for (const std::string& url : Urls(Names("euro", 13))) {
        utf8.push_back(url + "\xE2\x82\xAC");
        local.push_back(url + "\x80");
    }
    ServeList(Lines(utf8));
    RunOnWorker(&DownloadPictureList);
    EXPECT_EQ(PageCount.load(), 2);
    EXPECT_EQ(ReadPageFile(1), Lines({local.begin(), local.begin() + 12}));
    EXPECT_EQ(ReadPageFile(2), Lines({local.begin() + 12, local.end()}));
    // Page 1 asks for each line's picture alone, the euro sign percent-encoded.
    std::vector<std::string> expected;
    for (const std::string& name : Names("euro", 12)) expected.push_back("/p/" + name + "%80");
    EXPECT_TRUE(PumpUntil([&] { return PictureRequests().size() >= expected.size(); }));
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(PictureRequests(), expected);
}

// The kit raises a click only on an enabled button.
void Click(int button, void (*handler)()) {
    if (!kit::ButtonDisabled(MainControl(button))) handler();
}

// An empty or failed list changes no page file and no paging state, and the grid goes on showing the last
// list: its page CurrentPage is shown again, and paging reaches that list's pages, no other.
class EmptyListTest : public GridTest {
protected:
    // The last list with a line: 15 pictures, page 1 full, page 2 of three.
    void HaveTheLastList() {
        WritePageFile(1, Lines(Urls(Names("old", 12))));
        WritePageFile(2, Lines(Urls({"old13", "old14", "old15"})));
        PageCount = 2;
        ListText = "previous";
    }
    static std::vector<std::string> OldPage(int page) {
        return page == 1 ? Names("old", 12) : std::vector<std::string>{"old13", "old14", "old15"};
    }
    // Waits for the grid and the paging state to show page of the last list.
    static void ExpectOldPage(int page, const std::string& what) {
        EXPECT_TRUE(WaitForGrid(OldPage(page))) << what;
        EXPECT_EQ(ShownPaging(), (Paging{page, std::to_string(page), page == 1, page == 2})) << what;
    }
};

TEST_F(EmptyListTest, EmptyOrFailedListKeepsTheLastListInForce) {
    struct Case {
        const char* name;
        bool reachable;
        std::string body;
    } cases[] = {
        {"empty body", true, ""},
        {"text empty before its first NUL", true, std::string("\0http://x/1.gif\r\n", 17)},
        {"no list server", false, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        HaveTheLastList();
        CurrentPage = 2;
        kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
        kit::SetButtonDisabled(MainControl(kNextPageButton), true);
        kit::SetLabelCaption(MainControl(kPageLabel), "2");
        ServeList(c.body);
        if (!c.reachable) Settings().listHost = "127.0.0.1:1";
        RunOnWorker(&DownloadPictureList);

        ExpectOldPage(2, c.name);
        EXPECT_EQ(ListText, "") << c.name;
        EXPECT_EQ(PageCount.load(), 2) << c.name;
        EXPECT_EQ(ReadPageFile(1), Lines(Urls(OldPage(1)))) << c.name;
        EXPECT_EQ(ReadPageFile(2), Lines(Urls(OldPage(2)))) << c.name;
        EXPECT_FALSE(PageFileExists(3)) << c.name;

        MarkSlots();
        Click(kPrevPageButton, &OnPrevPageClick);
        ExpectOldPage(1, c.name);
        MarkSlots();
        Click(kNextPageButton, &OnNextPageClick);
        ExpectOldPage(2, c.name);
    }
}

TEST_F(EmptyListTest, AfterARefreshTheLastListsFirstPageIsShown) {
    HaveTheLastList();
    CurrentPage = 2;
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    kit::SetLabelCaption(MainControl(kPageLabel), "2");
    OnRefreshClick();
    ServeList("");  // the data answer leads to an empty list
    RunOnWorker(&DownloadPictureList);
    ExpectOldPage(1, "after the refresh");

    MarkSlots();
    Click(kNextPageButton, &OnNextPageClick);
    ExpectOldPage(2, "next");
}

TEST_F(EmptyListTest, BeforeAnyListTheFilesPagingReachesAreShown) {
    // No list in this run yet and no page file: the grid shows placeholders and 下一页 is disabled.
    ServeList("");
    RunOnWorker(&DownloadPictureList);
    EXPECT_TRUE(WaitForGrid({}));
    EXPECT_TRUE(PumpUntil([] { return ShownPaging() == Paging{1, "1", true, true}; }))
        << ::testing::PrintToString(ShownPaging());
    EXPECT_TRUE(PictureRequests().empty());

    // Page files an earlier run left: page 1 of them is shown, as paging shows the others.
    SetUp();
    WritePageFile(1, Lines(Urls(Names("earlier", 12))));
    RunOnWorker(&DownloadPictureList);
    EXPECT_TRUE(WaitForGrid(Names("earlier", 12)));
    EXPECT_EQ(ShownPaging(), (Paging{1, "1", true, false}));
    EXPECT_EQ(PageCount.load(), 0);
}

// The writer puts files in place one after another in the order given (a page given twice ends with its
// later content) and has them all in place when Finish returns; it can be used again after that.
TEST_F(ListDownloadTest, PageFilesAreWrittenInTheOrderGivenAndAllInPlaceOnFinish) {
    auto content = [](const std::string& text) { return ByteBuffer(text.begin(), text.end()); };
    PageFileWriter writer;
    for (int round = 1; round <= 2; ++round) {
        const std::string tag = "round " + std::to_string(round) + ", page ";
        for (int page = 1; page <= 60; ++page) writer.Write(page, content(tag + std::to_string(page) + "\r\n"));
        writer.Write(7, content(tag + "7 again\r\n"));
        writer.Finish();
        for (int page = 1; page <= 60; ++page) {
            const std::string expected = tag + std::to_string(page) + (page == 7 ? " again" : "") + "\r\n";
            EXPECT_EQ(ReadPageFile(page), expected) << page;
        }
    }
}

TEST_F(ListDownloadTest, AShorterListLeavesTheHigherPageFiles) {
    ServeLists({Lines(Urls(Names("long", 25))), Lines(Urls(Names("short", 5)))});
    RunOnWorker(&DownloadPictureList);
    WaitForGrid(Names("long", 12));
    const std::string page2 = ReadPageFile(2), page3 = ReadPageFile(3);

    MarkSlots();
    RunOnWorker(&DownloadPictureList);
    WaitForGrid(Names("short", 5));
    EXPECT_EQ(PageCount.load(), 1);
    EXPECT_EQ(ReadPageFile(1), Lines(Urls(Names("short", 5))));
    EXPECT_EQ(ReadPageFile(2), page2);
    EXPECT_EQ(ReadPageFile(3), page3);
}

TEST_F(ListDownloadTest, ShowsTheCurrentPageAndLeavesThePagingStateAlone) {
    // The server asks for a download while the user is on page 2 of a list of 13.
    CurrentPage = 2;
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    kit::SetLabelCaption(MainControl(kPageLabel), "2");
    ServeList(Lines(Urls(Names("n", 13))));
    RunOnWorker(&DownloadPictureList);
    WaitForGrid({"n13"});
    EXPECT_TRUE(PumpUntil([] { return kit::ButtonDisabled(MainControl(kNextPageButton)); }));
    EXPECT_EQ(CurrentPage.load(), 2);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "2");
    EXPECT_FALSE(kit::ButtonDisabled(MainControl(kPrevPageButton)));

    // A full page shown after a download never enables 下一页 again.
    SetUp();
    kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    ServeList(Lines(Urls(Names("f", 24))));
    RunOnWorker(&DownloadPictureList);
    WaitForGrid(Names("f", 12));
    EXPECT_TRUE(kit::ButtonDisabled(MainControl(kNextPageButton)));
}

TEST_F(ListDownloadTest, DownloadsAskedForInAFloodHoldFewThreadsAndShowTheLastList) {
    // Pictures come slowly, so a page display lasts about a second, while a download of 12 lines takes a
    // few milliseconds: each download asks for a page display while the last one still runs.
    peer_.Answer([this](const peers::RecordedRequest& r) {
        NameAsPeerThread();
        if (r.Target() == "/all.txt") {
            std::lock_guard lock(listsMutex_);
            return peers::Reply::Ok(lists_.back());
        }
        peers::Reply slow = peers::Reply::Ok("GIF:" + r.Target().substr(3));
        slow.framing = peers::Reply::Framing::Chunked;
        slow.chunkSize = 4;
        slow.chunkPause = std::chrono::milliseconds(40);
        return slow;
    });
    ServeList(Lines(Urls(Names("early", 12))));
    const int threadsBefore = ProgramThreads();
    int most = threadsBefore;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        RequestListDownload();
        Pump(std::chrono::milliseconds(2));
        most = std::max(most, ProgramThreads());
    }
    ServeList(Lines(Urls(Names("late", 12))));
    RequestListDownload();
    // The last download's page display replaces the one before it and shows the last list.
    EXPECT_TRUE(WaitForGrid(Names("late", 12)));
    EXPECT_TRUE(PumpUntil([] { return !ListDownloadBusy(); }));

    // A download and the page displays that are stopping, with room to spare.
    EXPECT_LE(most - threadsBefore, 8) << "threads at most: " << most << ", before: " << threadsBefore;
}

TEST_F(ListDownloadTest, OverlappingDownloadsLeaveEveryPageFileWhole) {
    // Each page line names its list; a reader watches the files while two downloads run at once.
    ServeLists({Lines(Urls(Names("a", 30))), Lines(Urls(Names("b", 15)))});
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            for (int p = 1; p <= 3; ++p) {
                const std::string content = ReadPageFile(p);
                const bool a = content.find("/p/a") != std::string::npos;
                const bool b = content.find("/p/b") != std::string::npos;
                std::size_t lines = 0;
                for (std::size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at + 2))
                    ++lines;
                if ((a && b) || lines > 12 || (!content.empty() && content.substr(content.size() - 2) != "\r\n"))
                    ++torn;
            }
        }
    });
    std::atomic<int> done{0};
    std::thread first([&] { DownloadPictureList(); ++done; });
    std::thread second([&] { DownloadPictureList(); ++done; });
    PumpUntil([&] { return done.load() == 2; }, std::chrono::seconds(60));
    first.join();
    second.join();
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);

    // Whichever ran last wrote pages 1 and 2 (15 lines) or 1 to 3 (30 lines); a page of the 30 may stay.
    const bool bLast = PageCount.load() == 2;
    const std::vector<std::string> a = Urls(Names("a", 30)), b = Urls(Names("b", 15));
    if (bLast) {
        EXPECT_EQ(ReadPageFile(1), Lines({b.begin(), b.begin() + 12}));
        EXPECT_EQ(ReadPageFile(2), Lines({b.begin() + 12, b.end()}));
        EXPECT_EQ(ReadPageFile(3), Lines({a.begin() + 24, a.end()}));
        EXPECT_EQ(ListText, Lines(b));
    } else {
        EXPECT_EQ(PageCount.load(), 3);
        EXPECT_EQ(ReadPageFile(1), Lines({a.begin(), a.begin() + 12}));
        EXPECT_EQ(ReadPageFile(2), Lines({a.begin() + 12, a.begin() + 24}));
        EXPECT_EQ(ReadPageFile(3), Lines({a.begin() + 24, a.end()}));
        EXPECT_EQ(ListText, Lines(a));
    }
    // The page display of the download that ended last replaces the other's and shows its list.
    EXPECT_TRUE(WaitForGrid(bLast ? Names("b", 12) : Names("a", 12)));
}

}  // namespace
