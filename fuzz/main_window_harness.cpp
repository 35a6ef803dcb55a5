#include "main_window_harness.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "tcp_peer.h"

namespace fuzzharness {
namespace {

int boxes = 0;
int loadedThreads = 0;

int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return 0;
}

}  // namespace

void LoadMainWindow(const std::string& listHost) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char folder[] = "/tmp/velmora-fuzz-XXXXXX";
    setenv("XDG_DATA_HOME", mkdtemp(folder), 1);
    std::atexit([] { std::filesystem::remove_all(folder); });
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
    loadedThreads = ThreadCount();
}

std::string NowhereHost() { return "127.0.0.1:" + std::to_string(peers::TcpPeer::UnusedPort()); }

void PumpUntilWorkersEnd(int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    do {
        form::ProcessEvents();
        if (ThreadCount() <= loadedThreads) return;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < end);
    // A thread that outlives the limit is taken as a lasting one of the libraries; a worker that hangs
    // shows as the fuzzer's timeout instead.
    loadedThreads = ThreadCount();
}

int BoxCount() { return boxes; }

}  // namespace fuzzharness
