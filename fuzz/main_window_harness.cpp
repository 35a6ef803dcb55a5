#include "main_window_harness.h"

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "platform/wm/wm.h"
#include "quiet_noise.h"
#include "tcp_peer.h"

namespace fuzzharness {
namespace {

int boxes = 0;

// The thread that does the runs' work off the UI thread, made once: making a thread costs more than most
// runs do.
class Worker {
public:
    Worker() { std::thread([this] { Serve(); }).detach(); }

    void Run(const std::function<void()>& work) {
        {
            std::lock_guard lock(mutex_);
            work_ = &work;
        }
        given_.notify_one();
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (work_ == nullptr) return;
            }
            form::ProcessEvents();
            std::this_thread::yield();
        }
    }

private:
    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            given_.wait(lock, [this] { return work_ != nullptr; });
            lock.unlock();
            (*work_)();
            lock.lock();
            work_ = nullptr;
        }
    }

    std::mutex mutex_;
    std::condition_variable given_;
    const std::function<void()>* work_ = nullptr;
};
Worker* worker = nullptr;

}  // namespace

void LoadMainWindow(const std::string& listHost) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(folder); });
    quietnoise::DropKnownNoise();
    static peers::TcpPeer server;  // lives as long as the process
    Settings().serverHost = "127.0.0.1";
    Settings().serverPort = server.Port();
    Settings().listHost = listHost;
    form::StartFormRuntime();
    form::SetMessageBoxHook([](const form::MessageBoxCall&) {
        ++boxes;
        return form::IDOK;
    });
    InitGlobals();
    form::LoadStartWindow(&MainWindowTemplate());
    // The start-up's own list download ends before the inputs come.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < settle) {
        form::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Nothing a run does is drawn: the window is hidden, so no run pays for painting it.
    wm::ShowWindow(form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate())), wm::SW_HIDE);
    form::ProcessEvents();
    worker = new Worker;
}

void RunOnWorker(const std::function<void()>& work) { worker->Run(work); }

std::string NowhereHost() { return "127.0.0.1:" + std::to_string(peers::TcpPeer::UnusedPort()); }

void PumpUntilWorkersEnd(int limitMs) {
    // A worker that hangs shows as the fuzzer's timeout instead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    do {
        form::ProcessEvents();
        if (form::UnfinishedThreadRoutines() == 0) return;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    } while (std::chrono::steady_clock::now() < end);
}

int BoxCount() { return boxes; }

}  // namespace fuzzharness
