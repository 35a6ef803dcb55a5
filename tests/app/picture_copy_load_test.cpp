// Copying a large picture to the clipboard: the window keeps answering while the copy works, and once
// the copy is done the program holds little more than the clipboard's own share of the picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_settings.h"
#include "app/clipboard_save.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "gif_maker.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/html/clipboard_probe.h"
#include "platform/kit/control_properties.h"
#include "resident_memory.h"
#include "tcp_peer.h"
#include "ui_watch.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// An animated GIF of 16 × 16 whose size is made up to `size` bytes by a comment after its frames.
ByteBuffer GifOfSize(std::size_t size) {
    std::string gif = gifmaker::GifMaker(16, 16).AddCycle(4).Bytes();
    gif.pop_back();  // the trailer, put back at the end
    ByteBuffer bytes(gif.begin(), gif.end());
    bytes.reserve(size);
    bytes.push_back(0x21);
    bytes.push_back(0xFE);
    while (bytes.size() + 256 + 2 <= size) {
        bytes.push_back(255);
        bytes.insert(bytes.end(), 255, static_cast<std::uint8_t>('c'));
    }
    bytes.push_back(0);
    bytes.push_back(0x3B);
    return bytes;
}

struct CopyCase {
    const char* what;
    std::size_t size;
    bool inlineHtml;  // the HTML carries the picture as a data: URL
};

class PictureCopyLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/velmora-copy-XXXXXX";
        tempFolder = mkdtemp(pattern);
        fs::create_directories(tempFolder / "Quillmar");
        setenv("XDG_DATA_HOME", tempFolder.c_str(), 1);
        Settings().serverHost = "127.0.0.1";
        server = new peers::TcpPeer;
        Settings().serverPort = server->Port();
        form::StartFormRuntime();
        InitGlobals();
        form::LoadStartWindow(&MainWindowTemplate());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        fs::remove_all(tempFolder);
    }
    void SetUp() override { ASSERT_NE(form::LoadedWindowId(MainWindowTemplate()), 0); }
    void TearDown() override { form::SetMessageBoxHook(nullptr); }

    static inline fs::path tempFolder;
    static inline peers::TcpPeer* server = nullptr;
};

// A frozen window stood still for seconds; one that answers keeps the probe waiting milliseconds. Only a
// freeze counts, so the bound is generous.
constexpr auto kFrozen = 500ms;
// What the program may hold 5 s after a copy beyond what it held before: the clipboard's own share of
// the picture, not copies of it.
constexpr long long kHeldAfterKiB = 512 << 10;

TEST_F(PictureCopyLoadTest, CopyKeepsTheWindowAnsweringAndLetsGoOfWhatItTook) {
    // One after the other: each copy takes the clipboard over from the one before.
    const CopyCase cases[] = {
        {"a picture of 4 MB", 4u << 20, true},
        {"a picture of 256 MB", 256u << 20, false},
        {"a picture of 256 MB over one of 256 MB", 256u << 20, false},
    };
    html::probe::ClearClipboard();
    UiWatch watch(MainControl(kPageLabel));
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        kit::SetPicture(MainControl(kPreviewBox), GifOfSize(c.size));
        watch.Pump(1s);
        const long long beforeKiB = ResidentKiB();
        const bool peakKnown = ResetPeakResident();

        std::optional<Clock::time_point> boxShown;
        form::SetMessageBoxHook([&](const form::MessageBoxCall&) {
            boxShown = Clock::now();
            return form::IDOK;
        });
        watch.Restart();
        const auto clicked = Clock::now();
        OnCopyClick();
        ASSERT_TRUE(boxShown);
        // A probe asked while the copy held the UI thread is answered now.
        const int answered = watch.ProbesAnswered();
        watch.PumpUntil([&] { return watch.ProbesAnswered() > answered; }, 30s);
        const auto copyProbe = watch.LongestProbe();
        const int answers = watch.ProbesAnswered();
        watch.Pump(5s);
        const long long afterKiB = ResidentKiB();

        std::printf("[copy] %s: box after %.1f ms, probe waited %.1f ms at most (%d answers); resident "
                    "%+lld KiB 5 s after, %+lld KiB at the peak%s\n",
                    c.what, Ms(*boxShown - clicked), Ms(copyProbe), answers, afterKiB - beforeKiB,
                    PeakResidentKiB() - beforeKiB, peakKnown ? "" : " (peak unknown)");
        std::fflush(stdout);
        EXPECT_LT(copyProbe, kFrozen) << "the window froze";
        if (kMemoryTellsTheProgramsOwn) {
            EXPECT_LE(afterKiB - beforeKiB, kHeldAfterKiB);
        }

        const ByteBuffer picture = GifOfSize(c.size);
        EXPECT_TRUE(html::probe::ClipboardData("image/gif") == picture);
        const ByteBuffer html = html::probe::ClipboardData("text/html");
        const std::string start(html.begin(), html.begin() + std::min<std::size_t>(html.size(), 200));
        if (c.inlineHtml) {
            EXPECT_EQ(start.rfind("<img src=\"data:image/gif;base64,", 0), 0u) << start;
        } else {
            EXPECT_EQ(start, "<img src=\"file://" + tempFolder.string() + "/Quillmar/1.gif\">");
        }
    }
}

}  // namespace
