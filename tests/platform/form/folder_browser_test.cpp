// The folder browser: its hook, the windows it disables, the path it gives, and the real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/form/folder_browser.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"

namespace {

// 选择保存位置
constexpr char kTitle[] = "\xD1\xA1\xD4\xF1\xB1\xA3\xB4\xE6\xCE\xBB\xD6\xC3";

form::WindowTemplate Plain(const char* name) {
    form::WindowTemplate t;
    t.name = name;
    t.title = name;
    t.width = 200;
    t.height = 100;
    return t;
}

class FolderBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        form::StartFormRuntime();
        // Static, so the templates handed to LoadStartWindow live for the whole run.
        static const form::WindowTemplate first = Plain("first");
        static const form::WindowTemplate second = Plain("second");
        firstWindow = form::WindowHandleOf(form::LoadStartWindow(&first));
        secondWindow = form::WindowHandleOf(form::LoadStartWindow(&second));
        // The first window is made active so that BrowseForFolder takes it as the owner.
        wm::WidgetOf(firstWindow)->activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The hook is cleared so later tests reach the real dialog.
        form::SetFolderBrowserHook(nullptr);
        wm::DestroyWindow(firstWindow);
        wm::DestroyWindow(secondWindow);
        QCoreApplication::processEvents();
    }
    // The folder the browser gives when the user picks the given one.
    static Text Answer(const std::string& picked) {
        // Each call installs a hook that answers picked, which tests the path conversion without
        // showing a dialog.
        form::SetFolderBrowserHook([&](const form::FolderBrowserCall&) { return picked; });
        return form::BrowseForFolder("t");
    }

    WindowHandle firstWindow = 0;
    WindowHandle secondWindow = 0;
};

TEST_F(FolderBrowserTest, HookRunsWithTheWindowsDisabledThenRestoresThem) {
    ASSERT_EQ(QApplication::activeWindow(), wm::WidgetOf(firstWindow));
    wm::EnableWindow(secondWindow, 0);  // stays disabled afterwards
    std::vector<form::FolderBrowserCall> calls;
    bool firstEnabledMeanwhile = true;
    form::SetFolderBrowserHook([&](const form::FolderBrowserCall& call) {
        calls.push_back(call);
        // Records whether the owner stayed enabled while the browser was open.
        firstEnabledMeanwhile = wm::IsWindowEnabled(firstWindow) != 0;
        wm::WidgetOf(secondWindow)->activateWindow();  // the browser takes the activation away
        QCoreApplication::processEvents();
        return std::string("/tmp");
    });
    EXPECT_EQ(form::BrowseForFolder(kTitle), "/tmp");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, kTitle);
    EXPECT_EQ(calls[0].owner, firstWindow);
    EXPECT_FALSE(firstEnabledMeanwhile);
    // Only the window the browser disabled is enabled again; the second was disabled beforehand
    // and stays so.
    EXPECT_TRUE(wm::IsWindowEnabled(firstWindow));
    EXPECT_FALSE(wm::IsWindowEnabled(secondWindow));
    QCoreApplication::processEvents();
    // Activation returns to the owner after the browser closes.
    EXPECT_EQ(QApplication::activeWindow(), wm::WidgetOf(firstWindow));
}

TEST_F(FolderBrowserTest, ChosenFolderBecomesACodePage936PathWithoutTrailingSeparator) {
    const struct {
        std::string picked;
        Text given;
    } cases[] = {
        {"", ""},  // cancelled
        {"/tmp/pictures", "/tmp/pictures"},
        {"/tmp/pictures/", "/tmp/pictures"},
        {"/", "/"},  // the root keeps its separator
        {"/tmp/\xE5\x9B\xBE\xE7\x89\x87", "/tmp/\xCD\xBC\xC6\xAC"},  // 图片
        {"/tmp/\xF0\x9F\x98\x80", ""},  // 😀: code page 936 cannot name it
        {"/tmp/caf\x65\xCC\x81", ""},   // e and a combining accent: composed, they name another folder
        {"/tmp/a\\b", ""},               // a backslash would be read as a separator
        {"/tmp/\xFF", ""},                // no UTF-8
    };
    // A cancel gives the empty text, and trailing separators go except on the root. UTF-8 is
    // converted to code page 936, and any name 936 cannot reproduce exactly gives the empty text
    // instead of a different path.
    for (const auto& c : cases) EXPECT_EQ(Answer(c.picked), c.given) << c.picked;
}

// The real dialog: found once it is up, answered through its edit box.
void AnswerDialog(const std::string& typed, bool accept, std::vector<std::string>* seen) {
    // Retries every 10 ms until the modal file dialog is up; it exists only once BrowseForFolder's
    // modal loop runs, and this lambda runs inside that loop.
    QTimer::singleShot(10, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return AnswerDialog(typed, accept, seen);
        seen->push_back(dialog->windowTitle().toStdString());
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Records whether a visible edit box was there to type the folder into.
        seen->push_back(edit != nullptr && edit->isVisible() ? "edit box" : "no edit box");
        if (edit != nullptr) edit->setText(QString::fromStdString(typed));
        if (accept) {
            // Accepting takes the typed text as the chosen folder.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
}

TEST_F(FolderBrowserTest, DialogTakesATypedFolderAndGivesTheEmptyTextWhenCancelled) {
    char pattern[] = "/tmp/velmora-browser-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    std::vector<std::string> seen;
    AnswerDialog(folder.string(), true, &seen);
    // An ASCII folder comes back unchanged.
    EXPECT_EQ(form::BrowseForFolder(kTitle), folder.string());
    // 选择保存位置
    const std::string titleUtf8 = "\xE9\x80\x89\xE6\x8B\xA9\xE4\xBF\x9D\xE5\xAD\x98\xE4\xBD\x8D\xE7\xBD\xAE";
    // The title appears in UTF-8 after conversion from code page 936.
    EXPECT_EQ(seen, (std::vector<std::string>{titleUtf8, "edit box"}));
    // The owner is enabled again once the dialog closes.
    EXPECT_TRUE(wm::IsWindowEnabled(firstWindow));

    seen.clear();
    AnswerDialog(folder.string(), false, &seen);
    EXPECT_EQ(form::BrowseForFolder(kTitle), "");
    // Even a cancelled dialog was seen and inspected.
    EXPECT_EQ(seen.size(), 2u);
    std::filesystem::remove(folder);
}

}  // namespace
