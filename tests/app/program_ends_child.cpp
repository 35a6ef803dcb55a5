// The real program start with one way to end, chosen by the first argument. Message boxes are answered
// at once and written to standard output; so is a line from an exit routine registered after
// FreeGlobals, which shows whether the exit routines ran. The program's server is a peer in this
// process, or, for "no-server", a port where nothing listens. For "no-hand-off" the process can make no
// event descriptor, as one that has run out of descriptors.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unistd.h>
#include <cstring>
#include <string>
#include <thread>

#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_templates.h"
#include "platform/codepage/codepage.h"
#include "platform/form/exit.h"
#include "platform/form/fatal_report.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm.h"
#include "tcp_peer.h"

// Under the sanitizers an impossible allocation returns null, as the heap does, and leaves the report to
// the program's allocation functions.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {

const char* scenario = "";
void* volatile kept = nullptr;

void SayExitRoutinesRan() { std::printf("exit routines ran\n"); }

void SayWhetherTheMainWindowShows() {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    std::printf("exit routines ran, main window %s\n", wm::IsWindowVisible(main) ? "shown" : "hidden");
}

std::string Visible(const Text& text) {
    std::string shown = codepage::Cp936ToUtf8(text);
    for (std::size_t at = 0; (at = shown.find("\r\n", at)) != std::string::npos;) shown.replace(at, 2, "|");
    return shown;
}

void Act() {
    form::RegisterExitRoutine(&SayExitRoutinesRan);
    const std::string what = scenario;
    if (what == "close") {
        form::DestroyWindowLater(form::LoadedWindowId(MainWindowTemplate()));
    } else if (what == "exit") {
        form::ExitProgram(7);
    } else if (what == "fatal") {
        form::FatalError(3, "boom");
    } else if (what == "fatal-worker") {
        std::thread([] { form::FatalError(0, "from a worker"); }).detach();
    } else if (what == "folder") {
        char folder[4096] = "";
        std::printf("current folder %s\n", getcwd(folder, sizeof folder) ? folder : "?");
        form::ExitProgram(0);
    } else if (what == "allocation") {
        volatile std::size_t huge = static_cast<std::size_t>(1) << 62;  // clang rejects it as a constant
        kept = new char[huge];
    }
}

// From here on every call that makes an event descriptor fails with EMFILE.
void RefuseEventDescriptors() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_eventfd2, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_eventfd, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::printf("event descriptors could not be refused\n");
        std::exit(1);
    }
}

int ChildMain() {
    form::SetMessageBoxHook([](const form::MessageBoxCall& box) {
        std::printf("box [%s] style %#x: %s\n", Visible(box.caption).c_str(), box.style, Visible(box.text).c_str());
        std::fflush(stdout);
        return form::IDOK;
    });
    if (std::strcmp(scenario, "no-hand-off") == 0) {
        RefuseEventDescriptors();
        form::StartFormRuntime();
        std::printf("started without a hand-off\n");
        return 0;
    }
    form::StartFormRuntime();
    if (std::strcmp(scenario, "no-start-window") == 0) {
        form::LoadStartWindow(nullptr);
        return 0;
    }
    auto* server = new peers::TcpPeer;  // lives as long as the process
    Settings().serverHost = "127.0.0.1";
    Settings().serverPort = server->Port();
    if (std::strcmp(scenario, "no-server") == 0) {
        Settings().serverPort = peers::TcpPeer::UnusedPort();
        form::RegisterExitRoutine(&SayWhetherTheMainWindowShows);
        return ProgramMain();
    }
    // Acts on the UI thread once the main window is up and the message loop runs.
    std::thread([] {
        while (form::LiveWindowCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kit::RunOnUiThread(&Act);
    }).detach();
    return ProgramMain();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) scenario = argv[1];
    form::RunProgram(argc, argv, &ChildMain);
}
