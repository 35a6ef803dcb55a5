// The server link against a real server: how chunks are read, the refresh request, and the upload
// window's request. The test that closes the connection comes last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/server_link.h"
#include "text/text_ops.h"
#include "app/window_templates.h"
#include "platform/form/tcp_client.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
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
}

TEST_F(ServerLinkTest, RefreshResetsThePageAtOnceAndAsksAgain) {
    const std::string before = SentSinceStart(0);
    CurrentPage = 3;
    kit::SetLabelCaption(MainControl(kPageLabel), "3");
    kit::SetButtonDisabled(MainControl(kPrevPageButton), false);
    OnRefreshClick();
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_FALSE(kit::ButtonDisabled(MainControl(kPrevPageButton)));
    EXPECT_EQ(SentSinceStart(before.size() + 13), before + kRefresh);
    kit::SetButtonDisabled(MainControl(kPrevPageButton), true);
}

// Last: the server goes away for good.
TEST_F(ServerLinkTest, RefreshAfterTheServerClosedOnlyResetsThePage) {
    ASSERT_TRUE(server->Send(kUpload + "----bye"));
    server->Close();
    boxes.clear();
    ASSERT_TRUE(PumpUntil([] { return !boxes.empty(); }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    const int downloads = Downloads();
    for (int click = 0; click < 3; ++click) {
        CurrentPage = 2;
        kit::SetLabelCaption(MainControl(kPageLabel), "2");
        OnRefreshClick();
        EXPECT_EQ(CurrentPage, 1);
        EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Downloads(), downloads);
    EXPECT_EQ(server->Connections(), 1u);  // never connected again
    EXPECT_TRUE(form::TcpClientConnected(MainControl(kClient)));
}

}  // namespace
