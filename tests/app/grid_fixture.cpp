/*
 * Sets the main window up once per test program over a temporary data folder and a quiet server,
 * then, before each test, clears the page files, installs the HTTP peer's answer script and resets
 * the paging state to a fresh window's. The script reads a PictureTiming that AnswerPicturesAfter,
 * Trickle and AnswerTargets fill under its mutex, and a queue of list bodies guarded by
 * listsMutex_. The remaining helpers read and write page files, run routines on a worker thread
 * while the UI thread pumps, and compare the twelve grid boxes with the pictures expected.
 */
#include "grid_fixture.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "server_fixture.h"
#include "tcp_peer.h"

namespace fs = std::filesystem;

namespace {

// Empty until the first SetUpTestSuite. It also serves as the guard that starts the runtime and
// window only once, however many suites derive from GridTest.
std::string dataFolder;

// A server that takes the connection the main window's start-up opens and never answers; it stays for
// the whole test program.
int QuietServerPort() {
    // A function-local static is built on the first call only, so every call gives the same port.
    static peers::TcpPeer* const server = new peers::TcpPeer;
    return server->Port();
}

}  // namespace

void GridTest::SetUpTestSuite() {
    if (!dataFolder.empty()) return;
    std::string pattern = (fs::temp_directory_path() / "velmora-grid-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer of pattern.
    dataFolder = ::mkdtemp(pattern.data());
    // Removed when the process ends; a page display may still be writing then, so errors are ignored.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dataFolder, ignored);
    });
    // Set before the form runtime, globals and window below are started.
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) unsetenv(name);
    // The start-up connection goes to the quiet server, so it never gets an answer that could
    // change the grid.
    Settings().serverHost = "127.0.0.1";
    Settings().serverPort = QuietServerPort();
    // The runtime first, then the globals, then the start window built on them.
    form::StartFormRuntime();
    InitGlobals();
    form::LoadStartWindow(&MainWindowTemplate());
}

void GridTest::SetUp() {
    // Only .txt page files are removed, so each test starts with no pages from an earlier one.
    for (const auto& entry : fs::directory_iterator(dataFolder)) {
        if (entry.path().extension() == ".txt") fs::remove(entry.path());
    }
    // A fresh timing for each test. The script holds its own shared_ptr, so a late request to an
    // older peer reads that peer's timing, not this one.
    timing_ = std::make_shared<PictureTiming>();
    peer_.Answer([this, timing = timing_](const peers::RecordedRequest& r) {
        NameAsPeerThread();
        const std::string target = r.Target();
        {
            std::lock_guard lock(timing->mutex);
            // The test's own answer takes precedence over everything below, /all.txt included.
            if (timing->answer) {
                if (std::optional<peers::Reply> own = timing->answer(target)) return *std::move(own);
            }
        }
        if (target == "/all.txt") {
            std::lock_guard lock(listsMutex_);
            // An empty queue serves an empty list. The front is popped only while more than one
            // body remains, so the last body repeats.
            std::string body = lists_.empty() ? std::string() : lists_.front();
            if (lists_.size() > 1) lists_.pop_front();
            return peers::Reply::Ok(body);
        }
        // rfind at position 0 tests for the prefix.
        if (target.rfind("/p/", 0) != 0) return peers::Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
        const std::string name = target.substr(3);
        peers::Reply reply = peers::Reply::Ok("GIF:" + name);
        std::lock_guard lock(timing->mutex);
        // A trickle sends one byte per chunk: "GIF:a3" is six bytes, so the whole body takes six
        // pauses of 50 seconds. A delay instead sends the body as one chunk after the pause.
        if (timing->trickling.count(name) != 0) {
            reply.framing = peers::Reply::Framing::Chunked;
            reply.chunkSize = 1;
            reply.chunkPause = std::chrono::seconds(50);
        } else if (timing->delay) {
            reply.framing = peers::Reply::Framing::Chunked;
            reply.chunkSize = reply.body.size();
            reply.chunkPause = timing->delay(name);
        }
        return reply;
    });
    // Set on every SetUp, because each fixture instance has a peer of its own.
    Settings().listHost = peer_.HostPort();
    // The paging state a freshly created main window has.
    CurrentPage = 1;
    PageCount = 0;
    ListText.clear();
    kit::SetButtonDisabled(MainControl(kPrevPageButton), true);
    kit::SetButtonDisabled(MainControl(kNextPageButton), false);
    kit::SetLabelCaption(MainControl(kPageLabel), "1");
    // Marked after the reset, so any picture that appears later was written by a page display.
    MarkSlots();
}

void GridTest::AnswerPicturesAfter(std::function<std::chrono::milliseconds(const std::string& name)> delay) {
    std::lock_guard lock(timing_->mutex);
    timing_->delay = std::move(delay);
}

void GridTest::AnswerTargets(std::function<std::optional<peers::Reply>(const std::string& target)> answer) {
    std::lock_guard lock(timing_->mutex);
    timing_->answer = std::move(answer);
}

void GridTest::Trickle(const std::string& name) {
    std::lock_guard lock(timing_->mutex);
    timing_->trickling.insert(name);
}

void GridTest::NameAsPeerThread() { pthread_setname_np(pthread_self(), "http-peer"); }

void GridTest::ServeLists(std::vector<std::string> bodies) {
    std::lock_guard lock(listsMutex_);
    lists_.assign(bodies.begin(), bodies.end());
}

ByteBuffer GridTest::PictureBytes(const std::string& name) {
    const std::string text = "GIF:" + name;
    return ByteBuffer(text.begin(), text.end());
}

std::vector<std::string> GridTest::Urls(const std::vector<std::string>& names) const {
    std::vector<std::string> urls;
    for (const std::string& name : names) urls.push_back(name.empty() ? std::string() : PictureUrl(name));
    return urls;
}

std::vector<std::string> GridTest::Names(const std::string& prefix, int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

std::string GridTest::Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> GridTest::PictureRequests() const {
    std::vector<std::string> targets;
    for (const peers::RecordedRequest& r : peer_.Requests()) {
        if (r.Target() != "/all.txt") targets.push_back(r.Target());
    }
    return targets;
}

std::string GridTest::PageFilePath(int page) { return dataFolder + "/" + std::to_string(page) + ".txt"; }

bool GridTest::PageFileExists(int page) { return fs::exists(PageFilePath(page)); }

std::string GridTest::ReadPageFile(int page) {
    std::ifstream in(PageFilePath(page), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void GridTest::WritePageFile(int page, const std::string& content) {
    std::ofstream(PageFilePath(page), std::ios::binary | std::ios::trunc) << content;
}

void GridTest::RunOnWorker(void (*routine)()) {
    // Atomic because the worker writes it while the UI thread reads it. The UI thread pumps rather
    // than joining, so the controls the routine waits on keep being served.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        routine();
        done = true;
    });
    PumpUntil([&] { return done.load(); }, std::chrono::seconds(60));
    worker.join();
}

bool GridTest::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return ::PumpUntil(condition, limit);
}

void GridTest::Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    // The limit is one second past the end, so the condition ends the wait before the limit does.
    PumpUntil([end] { return std::chrono::steady_clock::now() >= end; }, time + std::chrono::seconds(1));
}

const ByteBuffer& GridTest::Marker() {
    static const ByteBuffer marker{0xEE, 0xEE};
    return marker;
}

void GridTest::MarkSlots() {
    for (int slot = 1; slot <= 12; ++slot) kit::SetPicture(MainControl(SlotControl(slot)), Marker());
}

std::vector<ByteBuffer> GridTest::Grid() {
    std::vector<ByteBuffer> grid;
    for (int slot = 1; slot <= 12; ++slot) grid.push_back(kit::Picture(MainControl(SlotControl(slot))));
    return grid;
}

bool GridTest::WaitForGrid(const std::vector<std::string>& names) {
    std::vector<ByteBuffer> expected;
    // With names {"a", ""}, the expected grid is "GIF:a", an empty box, then ten placeholders. The
    // resize drops anything past twelve names.
    for (const std::string& name : names) expected.push_back(name.empty() ? ByteBuffer() : PictureBytes(name));
    while (expected.size() < 12) expected.push_back(PlaceholderPicture);
    expected.resize(12);
    const bool shown = PumpUntil([&] { return Grid() == expected; });
    EXPECT_TRUE(shown) << "the grid never showed the page";
    return shown;
}
