// On a real X display, where the desktop gives standard buttons icons: the message box and the folder
// browser speak Chinese and wear the program's dark skin. Saves message_box.png, message_box_error.png
// and folder_browser.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/form/folder_browser.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/kit/skin.h"

namespace {

// 复制成功
constexpr char kCopied[] = "\xB8\xB4\xD6\xC6\xB3\xC9\xB9\xA6";
// 选择保存位置
constexpr char kSaveTitle[] = "\xD1\xA1\xD4\xF1\xB1\xA3\xB4\xE6\xCE\xBB\xD6\xC3";

bool HasCjk(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    }
    return false;
}

// Once a modal dialog of type T is up and painted, hands it to look (on the UI thread, inside the
// dialog's own loop), which then closes it.
template <typename T>
void WhenShown(std::function<void(T&)> look) {
    QTimer::singleShot(20, [look] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return WhenShown<T>(look);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        look(*dialog);
    });
}

// The dialog as the screen shows it, saved under the name.
QImage Screenshot(QWidget& dialog, const char* name) {
    const QRect area = dialog.frameGeometry();
    const QImage shot =
        dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    EXPECT_TRUE(shot.save(QString::fromLatin1(name)));
    return shot;
}

// The skin's window colour, as the screen shows it, at the point of the shot.
void ExpectWindowColour(const QImage& shot, QPoint at) {
    ASSERT_TRUE(shot.rect().contains(at));
    EXPECT_EQ(QColor(shot.pixel(at)), kit::skin::kWindowTop) << at.x() << "," << at.y();
}

void ExpectChineseButtonsWithoutIcons(QWidget& dialog, const QString& wanted) {
    QStringList texts;
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (!button->isVisible()) continue;
            texts << button->text();
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
            EXPECT_TRUE(HasCjk(button->text())) << button->text().toStdString();
        }
    }
    EXPECT_TRUE(texts.contains(wanted)) << texts.join(" | ").toStdString();
}

class DialogsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        form::StartFormRuntime();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    }
};

// The box keeps its own text, caption and icon; only its button and colours change.
TEST_F(DialogsDisplayTest, MessageBoxSaysOkInChineseOnTheDarkSkin) {
    const struct {
        int style;
        QMessageBox::Icon icon;
        const char* screenshot;
    } cases[] = {
        {form::MB_OK, QMessageBox::NoIcon, "message_box.png"},
        {form::MB_OK | form::MB_ICONERROR, QMessageBox::Critical, "message_box_error.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenshot);
        bool seen = false;
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            seen = true;
            const QImage shot = Screenshot(box, c.screenshot);
            EXPECT_EQ(box.windowTitle(), QString::fromUtf8("信息："));
            EXPECT_EQ(box.text(), QString::fromUtf8("复制成功"));
            EXPECT_EQ(box.icon(), c.icon);
            ExpectChineseButtonsWithoutIcons(box, QString::fromUtf8("确定"));
            ExpectWindowColour(shot, {4, 4});
            ExpectWindowColour(shot, {shot.width() - 5, shot.height() - 5});
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(form::ShowMessageBox(kCopied, c.style), form::IDOK);
        EXPECT_TRUE(seen);
    }
}

TEST_F(DialogsDisplayTest, FolderBrowserIsChineseOnTheDarkSkin) {
    bool seen = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        seen = true;
        const QImage shot = Screenshot(dialog, "folder_browser.png");
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("选择保存位置"));
        ExpectChineseButtonsWithoutIcons(dialog, QString::fromUtf8("取消"));
        int labels = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            ++labels;
            EXPECT_TRUE(HasCjk(label->text())) << label->text().toStdString();
        }
        EXPECT_GT(labels, 0);
        ExpectWindowColour(shot, {4, 4});
        dialog.reject();
    });
    EXPECT_EQ(form::BrowseForFolder(kSaveTitle), "");
    EXPECT_TRUE(seen);
}

}  // namespace
