#include "platform/form/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/form/exit.h"
#include "platform/form/fatal_report.h"
#include "platform/form/form_texts.h"
#include "platform/form/process_heap.h"
#include "platform/kit/ui_thread.h"

namespace form {
namespace {

int savedArgc = 1;
char programName[] = "velmora";
char* defaultArgv[] = {programName, nullptr};
char** savedArgv = defaultArgv;

void EnterProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) std::filesystem::current_path(program.parent_path(), error);
}

// The toolkit's own texts (standard buttons, the folder browser) in the program's language. Without the
// translation files they stay English.
void LoadToolkitTranslations() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

// Qt draws windows on screens of 15 bits a pixel or more; on fewer (a colour-mapped 8-bit screen) it has
// no picture format for them and every window stays black. The program cannot be used there: it says so
// once and ends.
constexpr int kLeastDrawableDepth = 15;
constexpr int kNoDrawableScreen = 1;

void RequireDrawableScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->depth() >= kLeastDrawableDepth) return;
    std::fprintf(stderr, "%s: cannot draw windows on a screen of %d bits a pixel; use a screen of 16 or 24 bits\n",
                 qPrintable(QCoreApplication::applicationName()), screen->depth());
    ExitProgram(kNoDrawableScreen);
}

// Without the hand-off, work from other threads could only run on those threads, beside the UI thread's
// own: the program cannot run. The report starts the runtime again for its box; it does not report twice.
void StartUiThreadHandOff() {
    static bool reported = false;
    if (kit::StartUiThreadHandOff() || reported) return;
    reported = true;
    FatalError(errno, Text(kFormUiHandOffFailed));
}

}  // namespace

void StartFormRuntime() {
    std::signal(SIGPIPE, SIG_IGN);
    SetProcessHeapPolicy();
    if (QCoreApplication::instance() == nullptr) {
        // Lives to the end of the process: the program leaves through _exit, never through its destructor.
        auto* app = new QApplication(savedArgc, savedArgv);
        app->setQuitOnLastWindowClosed(false);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(13);
        QApplication::setFont(font);
        RequireDrawableScreen();
        EnterProgramFolder();
    }
    LoadToolkitTranslations();
    StartUiThreadHandOff();
}

void RunProgram(int argc, char** argv, int (*programMain)()) {
    if (argc > 0 && argv != nullptr) {
        savedArgc = argc;
        savedArgv = argv;
    }
    ExitProgram(programMain());
}

}  // namespace form
