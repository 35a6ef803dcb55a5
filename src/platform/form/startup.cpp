#include "platform/form/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "platform/form/exit.h"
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
        EnterProgramFolder();
    }
    LoadToolkitTranslations();
    kit::StartUiThreadHandOff();
}

void RunProgram(int argc, char** argv, int (*programMain)()) {
    if (argc > 0 && argv != nullptr) {
        savedArgc = argc;
        savedArgv = argv;
    }
    ExitProgram(programMain());
}

}  // namespace form
