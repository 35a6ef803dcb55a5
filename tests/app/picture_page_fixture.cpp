/*
 * Starts the real main window once per process and lets each suite watch it. The first
 * SetUpTestSuite starts the picture server process, makes a temporary data folder the program uses
 * through XDG_DATA_HOME, and points the program's own server at a quiet peer and its list host at
 * the picture server. Put serves a picture and keeps its bytes by name. StartPage serves a list of
 * those names and asks for it, then SlotHolds and WaitForSlots compare each grid slot with the
 * kept bytes.
 */
#include "picture_page_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/list_download.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/kit_probe.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"
#include "tcp_peer.h"

namespace {

// Name to bytes of every picture put with keep; putting a name again replaces its bytes.
std::map<std::string, ByteBuffer>& KeptPictures() {
    static std::map<std::string, ByteBuffer> kept;
    return kept;
}

}  // namespace

void PicturePageTest::SetUpTestSuite() {
    // A non-null server_ means an earlier suite already did this, so only the watch is made again,
    // since TearDownTestSuite drops it.
    if (!server_) {
        // Once a process: the window stays to the end.
        server_ = std::make_unique<PictureServerProcess>();
        char pattern[] = "/tmp/velmora-picture-page-XXXXXX";
        dataFolder_ = ::mkdtemp(pattern);
        setenv("XDG_DATA_HOME", dataFolder_.c_str(), 1);
        // A page display may still be writing there at the end; what it leaves goes with the folder.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dataFolder_, ignored);
        });
        // Unset so that a proxy named in the environment cannot come between the program and the
        // servers on 127.0.0.1.
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) unsetenv(name);
        // The program's server: it takes the start-up's connection and stays quiet.
        static peers::TcpPeer programServer;
        Settings().serverHost = "127.0.0.1";
        Settings().serverPort = programServer.Port();
        // The list and the pictures come from the same server, which is where StartPage puts
        // all.txt.
        Settings().listHost = server_->HostPort();
        form::StartFormRuntime();
        InitGlobals();
        form::LoadStartWindow(&MainWindowTemplate());
    }
    watch_ = std::make_unique<UiWatch>(MainControl(kPageLabel));
}

void PicturePageTest::TearDownTestSuite() { watch_.reset(); }

void PicturePageTest::Put(const std::string& name, const std::string& bytes, bool keep) {
    server_->Put(name, bytes);
    if (keep) KeptPictures()[name] = ByteBuffer(bytes.begin(), bytes.end());
}

// Throws std::out_of_range for a name never put with keep.
const ByteBuffer& PicturePageTest::Kept(const std::string& name) { return KeptPictures().at(name); }

void PicturePageTest::StartPage(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += server_->Url(name) + "\r\n";
    server_->Put("all.txt", list);
    CurrentPage = 1;
    // Bytes no page holds: the grid shows the new page only once its display has written it.
    for (const ControlRef& slot : PictureSlots) kit::SetPicture(slot, ByteBuffer{0xEE});
    RequestListDownload();
}

bool PicturePageTest::SlotHolds(int slot, const std::string& name) {
    // Slots count from 1, so slot 1 reads PictureSlots[0].
    return kit::Picture(PictureSlots[static_cast<std::size_t>(slot - 1)]) == Kept(name);
}

bool PicturePageTest::WaitForSlots(int first, const std::vector<std::string>& names) {
    return watch_->PumpUntil(
        [&] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!SlotHolds(first + static_cast<int>(i), names[i])) return false;
            }
            return true;
        },
        std::chrono::seconds(20));
}

int PicturePageTest::ShownFrame(ControlRef box) {
    // Queued tasks run first, so the frame reflects updates already posted to the box.
    kit::RunQueuedTasks();
    const auto* picture = dynamic_cast<const kit::PictureBox*>(kit::FindControl(box));
    return picture ? picture->FrameNumber() : -1;
}

bool PicturePageTest::ShowsPicture(ControlRef box) {
    // A zero width or height counts as drawing nothing.
    const kit::probe::Rect shown = kit::probe::ShownRect(box);
    return shown.width > 0 && shown.height > 0;
}
