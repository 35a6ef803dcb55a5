#include "platform/form/folder_browser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/form/dialog_skin.h"
#include "platform/kit/qt_text.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"

namespace form {
namespace {

FolderBrowserHook& Hook() {
    static auto* hook = new FolderBrowserHook;
    return *hook;
}

// The program's top-level windows that are enabled now.
std::vector<wm::HWND> EnabledProgramWindows() {
    std::vector<wm::HWND> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const wm::HWND handle = wm::HandleOf(widget);
        if (handle != 0 && wm::WidgetOf(handle) == widget && wm::IsWindowEnabled(handle)) {
            found.push_back(handle);
        }
    }
    return found;
}

// The dialog has no parent widget, so that disabling the program's windows leaves it enabled; the owner
// is its transient parent, which keeps it above the owner.
std::string AskUser(const FolderBrowserCall& call) {
    QFileDialog dialog(nullptr, kit::ToQString(call.title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Start at the top of the user's files rather than in the program's folder.
    dialog.setDirectory(QDir::homePath());
    SkinDialog(dialog);
    if (QWidget* owner = wm::WidgetOf(call.owner); owner != nullptr && owner->windowHandle() != nullptr) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(owner->windowHandle());
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.first().toStdString();
}

// The folder as the program's file operations name it. A path they would read differently (a character
// code page 936 lacks, a byte that is no UTF-8, a backslash, which they take as a separator) cannot be
// named: the empty text.
Text ProgramPath(const std::string& folder) {
    const QString wide = QString::fromStdString(folder);
    if (folder.empty() || wide.toStdString() != folder) return {};
    const std::string clean = QDir::cleanPath(wide).toStdString();
    if (clean.find('\\') != std::string::npos) return {};
    Text path = codepage::Utf8ToCp936(clean);
    if (codepage::Cp936ToUtf8(path) != clean) return {};
    return path;
}

}  // namespace

Text BrowseForFolder(const Text& title) {
    Text result;
    kit::RunOnUiThread([&] {
        const QPointer<QWidget> active = QApplication::activeWindow();
        FolderBrowserCall call;
        call.title = title;
        call.owner = wm::HandleOf(active);

        const std::vector<wm::HWND> disabled = EnabledProgramWindows();
        for (wm::HWND handle : disabled) wm::EnableWindow(handle, 0);
        const FolderBrowserHook hook = Hook();
        const std::string folder = hook ? hook(call) : AskUser(call);
        for (wm::HWND handle : disabled) {
            if (wm::IsWindow(handle)) wm::EnableWindow(handle, 1);
        }
        if (active) {
            active->raise();
            active->activateWindow();
        }
        result = ProgramPath(folder);
    });
    return result;
}

void SetFolderBrowserHook(FolderBrowserHook hook) {
    kit::RunOnUiThread([&] { Hook() = std::move(hook); });
}

}  // namespace form
