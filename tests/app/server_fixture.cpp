/*
 * Builds, once per test suite, the shared world the server tests run in: a TCP peer, an HTTP list
 * peer answering an empty body, a temporary data folder, settings that point at the peers, and a
 * hook that records message boxes. Only after these does it start the form runtime, the globals
 * and the start window. Teardown pumps events, deletes the list peer and removes the folder. The
 * helpers count the program's threads, read the paging state on show and pump events until a
 * condition holds.
 */
#include "server_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/app_settings.h"
#include "app/app_globals.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/kit/control_properties.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"

peers::TcpPeer* ServerFixture::server = nullptr;
peers::HttpPeer* ServerFixture::lists = nullptr;
std::string ServerFixture::dataFolder;
std::vector<form::MessageBoxCall> ServerFixture::boxes;

void ServerFixture::SetUpTestSuite() {
    server = new peers::TcpPeer;
    lists = new peers::HttpPeer;
    lists->Answer(peers::Reply::Ok(""));
    char pattern[] = "/tmp/velmora-app-XXXXXX";
    dataFolder = mkdtemp(pattern);
    // This is set before the start window loads, so the program's data lands in the temporary
    // folder; the 1 overwrites any inherited value.
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    Settings().serverHost = "127.0.0.1";
    Settings().serverPort = server->Port();
    Settings().listHost = lists->HostPort();

    form::StartFormRuntime();
    form::SetMessageBoxHook([](const form::MessageBoxCall& call) {
        // Answering IDOK at once lets the code that showed the box carry on without a user.
        boxes.push_back(call);
        return form::IDOK;
    });
    InitGlobals();
    form::LoadStartWindow(&MainWindowTemplate());
}

void ServerFixture::TearDownTestSuite() {
    // Gives list downloads the data answers started a moment to finish their work on the UI thread.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    // The list server's connection threads end with it, not after the test.
    delete lists;
    lists = nullptr;
    std::filesystem::remove_all(dataFolder);
}

int ProgramThreads() {
    const auto nameOf = [](const std::filesystem::path& task) {
        std::ifstream in(task / "comm");
        std::string name;
        std::getline(in, name);
        return name;
    };
    const std::string program = nameOf("/proc/self");
    int count = 0;
    // A task counts only when its comm name equals the process's own; the comparison adds 0 or 1.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) count += nameOf(task.path()) == program;
    return count;
}

void PrintTo(const Paging& p, std::ostream* out) {
    *out << "page " << p.page << ", label \"" << p.label << "\", previous "
         << (p.prevDisabled ? "disabled" : "enabled") << ", next " << (p.nextDisabled ? "disabled" : "enabled");
}

Paging ShownPaging() {
    return Paging{CurrentPage.load(), kit::LabelCaption(MainControl(kPageLabel)),
                  kit::ButtonDisabled(MainControl(kPrevPageButton)),
                  kit::ButtonDisabled(MainControl(kNextPageButton))};
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The limit is checked only between rounds, so a slow done() or event round can overrun
        // it; false means done() never held.
        if (std::chrono::steady_clock::now() > end) return false;
        form::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
