// The server link against a real server: how chunks are read, the refresh request, and the upload
// window's request. The test that closes the connection comes last.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/page_display.h"
#include "app/server_link.h"
#include "app/window_art.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/tcp_client.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "platform/inet/inet.h"
#include "platform/kit/control_properties.h"
#include "platform/wm/wm.h"
#include "server_fixture.h"

namespace {

const std::string kRefresh = "\xCB\xA2\xD0\xC2\xCA\xFD\xBE\xDD----1";  // 刷新数据----1
const std::string kUploadHead = "\xC9\xCF\xB4\xAB\xCD\xBC\xC6\xAC----";  // 上传图片----
const std::string kData = "\xCA\xFD\xBE\xDD\xB7\xB5\xBB\xD8";            // 数据返回
const std::string kUpload = "\xC9\xCF\xB4\xAB\xB7\xB5\xBB\xD8";          // 上传返回
const std::string kInfoCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";             // 信息：

using ServerLinkTest = ServerFixture;

int Downloads() { return form::StartedThreadCount(&DownloadListThread); }

std::vector<std::string> Fields() { return ReplyFields.items; }

// Everything the server has received after the refresh request sent at start.
std::string SentSinceStart(std::size_t size) { return ServerFixture::server->WaitForBytes(13 + size).substr(13); }

bool DownloadsDone() { return !ListDownloadBusy(); }

int ListFetches() {
    const std::vector<peers::RecordedRequest> requests = ServerFixture::lists->Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [](const peers::RecordedRequest& r) { return r.Target() == "/all.txt"; }));
}

std::string ReadPageFile(int page) {
    std::ifstream in(ServerFixture::dataFolder + "/" + std::to_string(page) + ".txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A list of n picture URLs on the list server, each line followed by CR LF.
std::string ListOf(const std::string& prefix, int n) {
    std::string list;
    for (int i = 1; i <= n; ++i) list += ServerFixture::lists->Url("/p/" + prefix + std::to_string(i)) + "\r\n";
    return list;
}

// The list server publishes list at /all.txt and a small body for everything else.
void PublishList(const std::string& list) {
    ServerFixture::lists->Answer([list](const peers::RecordedRequest& r) {
        return peers::Reply::Ok(r.Target() == "/all.txt" ? list : "GIF");
    });
}

void SetReceiveTimeout(std::uint32_t ms) {
    EXPECT_TRUE(inet::InternetSetOptionA(nullptr, inet::INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
}

TEST_F(ServerLinkTest, EachChunkIsReadAsOneMessage) {
    const struct {
        const char* what;
        std::vector<std::string> chunks;  // sent one after the other, each handled before the next
        std::vector<std::string> fields;  // ReplyFields afterwards
        int downloads;
        std::vector<std::string> shown;   // message boxes
    } cases[] = {
        {"data answer", {kData}, {kData}, 1, {}},
        {"data answer with more fields", {kData + "----2----x"}, {kData, "2", "x"}, 1, {}},
        {"CR LF after it", {kData + "\r\n"}, {kData + "\r\n"}, 0, {}},
        {"two answers back to back", {kData + kData}, {kData + kData}, 0, {}},
        {"two answers joined by ----", {kData + "----" + kData}, {kData, kData}, 1, {}},
        {"NUL inside", {kData + std::string("\0----x", 6)}, {kData}, 1, {}},
        {"upload answer", {kUpload + "----ok"}, {kUpload, "ok"}, 0, {"ok"}},
        {"upload answer, three fields", {kUpload + "----msg----extra"}, {kUpload, "msg", "extra"}, 0, {"msg"}},
        {"upload answer, field 2 empty", {kUpload + "--------x"}, {kUpload, "", "x"}, 0, {""}},
        {"upload answer alone", {kUpload}, {kUpload}, 0, {""}},
        {"upload answer, separator at the end", {kUpload + "----"}, {kUpload}, 0, {""}},
        {"upload answer in two pieces", {kUpload + "----hel", "lo"}, {"lo"}, 0, {"hel"}},
        {"empty chunk", {std::string("\0" "abc", 4)}, {}, 0, {}},
        {"empty field 1", {"----" + kData}, {"", kData}, 0, {}},
        {"anything else", {"hello"}, {"hello"}, 0, {}},
    };
    ASSERT_TRUE(server->WaitForConnections(1));
    for (const auto& c : cases) {
        // A data answer that arrives while a download runs waits behind it; each case starts from none.
        ASSERT_TRUE(PumpUntil(DownloadsDone)) << c.what;
        boxes.clear();
        const int before = Downloads();
        for (const std::string& chunk : c.chunks) {
            ReplyFields.items = {"unchanged"};
            ASSERT_TRUE(server->Send(chunk)) << c.what;
            ASSERT_TRUE(PumpUntil([] { return Fields() != std::vector<std::string>{"unchanged"}; })) << c.what;
        }
        EXPECT_EQ(Fields(), c.fields) << c.what;
        EXPECT_EQ(Downloads() - before, c.downloads) << c.what;
        std::vector<std::string> shown;
        for (const form::MessageBoxCall& box : boxes) {
            shown.push_back(box.text);
            EXPECT_EQ(box.style, form::MB_TASKMODAL) << c.what;
            EXPECT_EQ(box.caption, kInfoCaption) << c.what;
            EXPECT_EQ(box.owner, 0u) << c.what;
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST_F(ServerLinkTest, UploadWindowSendsTheAddressUnchangedAndCloses) {
    const std::string addresses[] = {"http://example.org/a.gif", "", "a----b", "  spaced  ",
                                     "http://\xCD\xBC\xC6\xAC.example/1.gif"};
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    boxes.clear();
    std::string expected;
    for (const std::string& address : addresses) {
        form::SetDialogHook([&](int) {
            EXPECT_EQ(kit::EditContent(UploadControl(kAddressEdit)), "");  // loaded afresh every time
            kit::SetEditContent(UploadControl(kAddressEdit), address);
            OnUploadSendClick();
        });
        OnUploadClick();  // returns once the upload window is gone
        form::SetDialogHook(nullptr);
        EXPECT_EQ(form::LoadedWindowId(UploadWindowTemplate()), 0) << address;
        EXPECT_TRUE(wm::IsWindowEnabled(main)) << address;
        expected += kUploadHead + address;
        EXPECT_EQ(SentSinceStart(expected.size()), expected) << address;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerLinkTest, RefreshResetsThePageAndThePagingButtonsAtOnceAndAsksAgain) {
    const std::string before = SentSinceStart(0);
    CurrentPage = 3;
    kit::SetLabelCaption(MainControl(kPageLabel), "3");
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    kit::SetButtonDisabled(MainControl(kNextPageButton), true);
    boxes.clear();
    OnRefreshClick();
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_TRUE(kit::ButtonDisabled(MainControl(kPrevPageButton)));
    EXPECT_FALSE(kit::ButtonDisabled(MainControl(kNextPageButton)));
    EXPECT_EQ(SentSinceStart(before.size() + 13), before + kRefresh);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ServerLinkTest, PagingStaysUsableAfterARefreshFromPageTwo) {
    // The kit raises a click only on an enabled button.
    const auto click = [](int button, void (*handler)()) {
        if (!kit::ButtonDisabled(MainControl(button))) handler();
    };
    const auto serverAsksForTheList = [] {
        const int fetches = ListFetches();
        ASSERT_TRUE(server->Send(kData));
        ASSERT_TRUE(PumpUntil([&] { return ListFetches() > fetches && DownloadsDone(); }));
    };

    PublishList(ListOf("two-pages-", 24));
    ASSERT_TRUE(PumpUntil(DownloadsDone));
    serverAsksForTheList();
    ASSERT_EQ(PageCount.load(), 2);
    click(kNextPageButton, &OnNextPageClick);
    EXPECT_EQ(ShownPaging(), (Paging{2, "2", false, true}));

    const std::string sent = SentSinceStart(0);
    click(kRefreshButton, &OnRefreshClick);
    EXPECT_EQ(ShownPaging(), (Paging{1, "1", true, false}));
    EXPECT_EQ(SentSinceStart(sent.size() + 13), sent + kRefresh);
    serverAsksForTheList();
    EXPECT_EQ(ShownPaging(), (Paging{1, "1", true, false}));

    click(kPrevPageButton, &OnPrevPageClick);  // page 1 has no page before it
    EXPECT_EQ(ShownPaging(), (Paging{1, "1", true, false}));
    click(kNextPageButton, &OnNextPageClick);
    EXPECT_EQ(ShownPaging(), (Paging{2, "2", false, true}));

    // Back to the first page; the page displays finish their fetches.
    click(kPrevPageButton, &OnPrevPageClick);
    EXPECT_EQ(ShownPaging(), (Paging{1, "1", true, false}));
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    PublishList("");
}

TEST_F(ServerLinkTest, UploadAnswersOpenAtMostEightBoxesAtOnce) {
    // The server sends thousands of upload answers one at a time, each once the last has been handled,
    // then a data answer. Every box keeps the event loop running until the test dismisses them all.
    constexpr int kAnswers = 3000;
    int sent = 0;
    bool dataAnswerSent = false;
    bool dismissed = false;
    int open = 0;
    int most = 0;
    std::vector<std::string> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto serveAndPumpUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the answers were not all handled; " << sent << " sent";
                dismissed = true;
                return;
            }
            if (sent < kAnswers && (sent == 0 || Fields() == std::vector<std::string>{kUpload, std::to_string(sent)})) {
                ++sent;
                ASSERT_TRUE(server->Send(kUpload + "----" + std::to_string(sent)));
            } else if (sent == kAnswers && !dataAnswerSent &&
                       Fields() == std::vector<std::string>{kUpload, std::to_string(sent)}) {
                dataAnswerSent = true;
                ASSERT_TRUE(server->Send(kData + "----last"));
            } else if (dataAnswerSent && Fields() == std::vector<std::string>{kData, "last"}) {
                dismissed = true;
            }
            form::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    ASSERT_TRUE(PumpUntil(DownloadsDone));
    const int fetches = ListFetches();
    form::SetMessageBoxHook([&](const form::MessageBoxCall& call) {
        shown.push_back(call.text);
        most = std::max(most, ++open);
        serveAndPumpUntil([&] { return dismissed; });
        --open;
        return form::IDOK;
    });
    serveAndPumpUntil([&] { return dismissed; });
    form::SetMessageBoxHook([](const form::MessageBoxCall& call) {
        boxes.push_back(call);
        return form::IDOK;
    });

    EXPECT_EQ(sent, kAnswers);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(most, 8);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The data answer that came while eight boxes were open started a download.
    EXPECT_TRUE(PumpUntil([&] { return ListFetches() > fetches; }));
    const std::string before = SentSinceStart(0);
    OnRefreshClick();
    EXPECT_EQ(SentSinceStart(before.size() + 13), before + kRefresh);
}

TEST_F(ServerLinkTest, AFloodOfDataAnswersRunsOneDownloadWithOneWaiting) {
    // Lists of 100 lines: each download takes a while, so answers pile up behind it.
    struct Published {
        std::mutex mutex;
        std::string list;
    };
    const auto published = std::make_shared<Published>();  // outlives a request still being answered
    published->list = ListOf("first-", 100);
    lists->Answer([published](const peers::RecordedRequest& r) {
        std::lock_guard lock(published->mutex);
        return peers::Reply::Ok(r.Target() == "/all.txt" ? published->list : "GIF");
    });
    ASSERT_TRUE(PumpUntil(DownloadsDone));
    const int threadsBefore = ProgramThreads();
    const int fetchesBefore = ListFetches();
    const int threadsStarted = Downloads();

    constexpr int kAnswers = 1000;
    std::atomic<bool> sending{true};
    std::thread flood([&] {
        for (int i = 1; i <= kAnswers; ++i) {
            server->Send(kData + "----" + std::to_string(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sending = false;
    });
    int most = threadsBefore;
    const auto watch = [&] { most = std::max(most, ProgramThreads()); };
    PumpUntil([&] { watch(); return !sending; }, std::chrono::seconds(60));
    flood.join();
    // The last answer comes after the list has changed, and alone: once the flood's last answer has been
    // read, so that no busy moment joins the two in one chunk. The download it leads to fetches the new list.
    ASSERT_TRUE(PumpUntil([&] { watch(); return !Fields().empty() && Fields().back() == std::to_string(kAnswers); },
                          std::chrono::seconds(60)));
    {
        std::lock_guard lock(published->mutex);
        published->list = ListOf("last-", 13);
    }
    server->Send(kData + "----last");
    EXPECT_TRUE(PumpUntil([&] { watch(); return Fields() == std::vector<std::string>{kData, "last"} && DownloadsDone(); },
                          std::chrono::seconds(120)));

    // The flood thread, the download, its page display and the list server's threads, with room to spare.
    EXPECT_LE(most - threadsBefore, 8) << "threads at most: " << most << ", before: " << threadsBefore;
    EXPECT_LT(ListFetches() - fetchesBefore, kAnswers / 10);
    EXPECT_LT(Downloads() - threadsStarted, kAnswers / 10);
    EXPECT_EQ(ReadPageFile(1), ListOf("last-", 12));
    EXPECT_EQ(ReadPageFile(2), ListOf("last-", 13).substr(ListOf("last-", 12).size()));
    EXPECT_EQ(PageCount.load(), 2);
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));  // the last page display
    PublishList("");
}

TEST_F(ServerLinkTest, AListServerThatHangsFailsItsDownloadAfterTheReceiveTimeOut) {
    // The list server takes every request and never answers.
    SetReceiveTimeout(1000);
    lists->Answer([](const peers::RecordedRequest&) {
        peers::Reply hang;
        hang.silent = true;
        return hang;
    });
    ASSERT_TRUE(PumpUntil(DownloadsDone));
    std::ofstream(dataFolder + "/1.txt", std::ios::binary | std::ios::trunc) << "old\r\n";
    PageCount = 5;
    CurrentPage = 1;
    const ByteBuffer marker{0xEE, 0xEE};
    kit::SetPicture(MainControl(SlotControl(1)), marker);
    const int fetches = ListFetches();
    const int threadsStarted = Downloads();
    const auto start = std::chrono::steady_clock::now();

    ASSERT_TRUE(server->Send(kData));
    ASSERT_TRUE(PumpUntil([&] { return ListFetches() == fetches + 1; }));
    // Answers while it hangs merge into one download that waits.
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(server->Send(kData + "----" + std::to_string(i)));
        ASSERT_TRUE(PumpUntil([&] { return Fields() == std::vector<std::string>{kData, std::to_string(i)}; }));
    }
    EXPECT_EQ(Downloads() - threadsStarted, 1);

    // Each fails as an empty list does: nothing changes, and the page on show is shown again from its file,
    // whose one line is no picture address.
    EXPECT_TRUE(PumpUntil(DownloadsDone, std::chrono::seconds(20)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(ListFetches(), fetches + 2);
    EXPECT_TRUE(PumpUntil([] { return kit::Picture(MainControl(SlotControl(1))).empty(); }));
    EXPECT_EQ(kit::Picture(MainControl(SlotControl(2))), PlaceholderPicture);
    EXPECT_EQ(PageCount.load(), 5);
    EXPECT_EQ(ReadPageFile(1), "old\r\n");

    SetReceiveTimeout(60000);
    PublishList("");
    PageCount = 0;
}

// Last: the server goes away for good.
TEST_F(ServerLinkTest, ASendAfterTheServerClosedSaysTheConnectionFailedOncePerClick) {
    ASSERT_TRUE(server->Send(kUpload + "----bye"));
    server->Close();
    boxes.clear();
    ASSERT_TRUE(PumpUntil([] { return !boxes.empty(); }));
    ASSERT_TRUE(PumpUntil([] { return form::TcpClientClosedByServer(MainControl(kClient)); }));
    boxes.clear();
    const int downloads = Downloads();
    for (int click = 0; click < 3; ++click) {
        CurrentPage = 2;
        kit::SetLabelCaption(MainControl(kPageLabel), "2");
        OnRefreshClick();
        EXPECT_EQ(CurrentPage, 1);
        EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
        EXPECT_EQ(boxes.size(), click + 1u);
    }
    form::SetDialogHook([](int) {
        kit::SetEditContent(UploadControl(kAddressEdit), "http://example.org/a.gif");
        OnUploadSendClick();
    });
    OnUploadClick();  // returns once the upload window is gone
    form::SetDialogHook(nullptr);
    EXPECT_EQ(form::LoadedWindowId(UploadWindowTemplate()), 0);

    const std::string failed = "\xB7\xFE\xCE\xF1\xC6\xF7\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";  // 服务器连接失败
    ASSERT_EQ(boxes.size(), 4u);
    for (const form::MessageBoxCall& box : boxes) {
        EXPECT_EQ(box.text, failed);
        EXPECT_EQ(box.style, form::MB_OK | form::MB_ICONERROR | form::MB_TASKMODAL);
        EXPECT_EQ(box.caption, kInfoCaption);
        EXPECT_EQ(box.owner, 0u);
    }
    EXPECT_EQ(Downloads(), downloads);
    EXPECT_EQ(server->Connections(), 1u);  // never connected again
    EXPECT_TRUE(form::TcpClientConnected(MainControl(kClient)));
}

}  // namespace
