/*
 * Shared benchmark scaffolding. StartCore starts the program in-process against loopback peers
 * with a fresh temporary data folder and returns the one Core the benchmarks use; RunUntil and
 * RunFor pump the Qt event loop while a benchmark waits; Median and PrintRow summarise; Finish
 * removes the folder and ends the process.
 */
#include "list_page_harness.h"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"

namespace benchkit {

Core& StartCore(peers::HttpPeer::Script script) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // libcurl honours these variables, so unsetting them keeps the loopback fetches direct.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) unsetenv(name);
    static Core* const core = new Core;  // lives to the end: workers may still use the peers
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    core->dataFolder = mkdtemp(pattern.data());
    // Data the program keeps under XDG_DATA_HOME lands in the temporary folder, which Finish
    // removes.
    setenv("XDG_DATA_HOME", core->dataFolder.c_str(), 1);
    core->web.Answer(std::move(script));
    Settings().serverHost = "127.0.0.1";
    Settings().serverPort = core->server.Port();
    Settings().listHost = core->web.HostPort();
    form::StartFormRuntime();
    InitGlobals();
    form::LoadStartWindow(&MainWindowTemplate());
    core->server.WaitForBytes(13);  // the first refresh request
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return *core;
}

void Finish(const Core& core) {
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(core.dataFolder, ignored);
    // _exit runs no static destructors or atexit handlers, so the never-deleted Core and any
    // workers still using the peers are not torn down; stdio is flushed first because _exit does
    // not flush it.
    _exit(0);
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // An already-met condition returns without entering a loop.
    if (done()) return true;
    QEventLoop loop;
    bool reached = false;
    auto check = [&] {
        if (!reached && done()) {
            reached = true;
            loop.quit();
        }
    };
    // Checked each time the loop has handled what was pending and is about to sleep.
    const auto connection =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, check);
    // Ends the wait at the limit even when no other event wakes the loop.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    // A condition that becomes true just as the limit ends the loop still counts.
    return reached || done();
}

void RunFor(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    // Since the limit equals the time, the single-shot timer ends the loop when nothing else wakes
    // it.
    RunUntil([end] { return Clock::now() >= end; }, time);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the two middle values: {1, 2, 3, 4} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const char* name, double ratio, double goal) {
    // Reports met when the ratio is at most the goal, short otherwise.
    std::printf("row %s %.2f \xE2\x89\xA4%.2f %s\n", name, ratio, goal, ratio <= goal ? "met" : "short");
    std::fflush(stdout);
}

}  // namespace benchkit
