// On a real X display, where the desktop gives standard buttons icons: the message box and the folder
// browser speak Chinese, wear the program's dark skin and can be read: their texts stand out from their
// background as body text must. Saves message_box.png, message_box_error.png and folder_browser.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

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
// dialog's own loop), which closes it; a look that stops early leaves it to be cancelled here.
template <typename T>
void WhenShown(std::function<void(T&)> look) {
    QTimer::singleShot(20, [look] {
        QPointer<T> dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return WhenShown<T>(look);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        look(*dialog);
        if (dialog && dialog->isVisible()) dialog->reject();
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

// The relative luminance of a colour and the contrast ratio of two, as the accessibility guidelines
// define them; body text needs a ratio of at least 4.5.
double Luminance(const QColor& colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kBodyTextContrast = 4.5;

// The text in an area of a widget as the screen shows it: the background is the area's most common
// colour, the text the pixel that stands out most from it.
struct Ink {
    QColor background;
    QColor text;
    double contrast = 0;
};

Ink InkOf(QWidget& widget, QRect area = {}) {
    if (area.isNull()) area = widget.rect();
    const QPoint at = widget.mapToGlobal(area.topLeft());
    const QImage shot = widget.screen()->grabWindow(0, at.x(), at.y(), area.width(), area.height()).toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
    }
    Ink ink;
    if (counts.empty()) return ink;
    ink.background = QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first);
    ink.text = ink.background;
    for (const auto& [pixel, count] : counts) {
        const double contrast = Contrast(QColor(pixel), ink.background);
        if (contrast > ink.contrast) {
            ink.contrast = contrast;
            ink.text = QColor(pixel);
        }
    }
    return ink;
}

// The text in the area reads as body text does.
void ExpectReadable(QWidget& widget, const char* what, QRect area = {}) {
    const Ink ink = InkOf(widget, area);
    std::printf("contrast %-22s %5.2f  text %s on %s\n", what, ink.contrast, qPrintable(ink.text.name()),
                qPrintable(ink.background.name()));
    EXPECT_GE(ink.contrast, kBodyTextContrast)
        << what << ": text " << ink.text.name().toStdString() << " on " << ink.background.name().toStdString();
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
            auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->font().pixelSize(), kit::skin::kTextPixelSize);
            ExpectReadable(*text, c.screenshot);
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(form::ShowMessageBox(kCopied, c.style), form::IDOK);
        EXPECT_TRUE(seen);
    }
}

// The area of a combo box that shows its current text, right of the item's icon.
QRect ComboTextArea(QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    QRect area = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    if (!combo.itemIcon(combo.currentIndex()).isNull()) area.setLeft(area.left() + combo.iconSize().width() + 4);
    return area;
}

// Every text of the chooser reads well: its labels, the folder list (the type column, beside no icon) with
// a selected row, the typed folder and the combo boxes.
TEST_F(DialogsDisplayTest, FolderBrowserIsChineseOnTheDarkSkin) {
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    for (const char* name : {"gifs", "\xE5\x9B\xBE\xE7\x89\x87"}) ASSERT_TRUE(QDir(pictures.path()).mkdir(name));
    bool seen = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        seen = true;
        dialog.setDirectory(pictures.path());
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(list->model());
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(pictures.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) == 2; }, 5000));
        auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(typed, nullptr);
        typed->setText(QStringLiteral("gifs"));
        const QModelIndex selected = model->index(0, 2, folder);
        list->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::qWait(300);
        const QImage shot = Screenshot(dialog, "folder_browser.png");
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("选择保存位置"));
        ExpectChineseButtonsWithoutIcons(dialog, QString::fromUtf8("取消"));
        int labels = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            ++labels;
            EXPECT_TRUE(HasCjk(label->text())) << label->text().toStdString();
            ExpectReadable(*label, qPrintable(label->objectName()));
        }
        EXPECT_GT(labels, 0);
        ExpectWindowColour(shot, {4, 4});
        ExpectReadable(*list->viewport(), "folder list", list->visualRect(model->index(1, 2, folder)));
        ExpectReadable(*list->viewport(), "selected folder", list->visualRect(selected));
        ExpectReadable(*typed, "typed folder");
        for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
            if (combo->isVisible()) ExpectReadable(*combo, qPrintable(combo->objectName()), ComboTextArea(*combo));
        }
    });
    EXPECT_EQ(form::BrowseForFolder(kSaveTitle), "");
    EXPECT_TRUE(seen);
}

}  // namespace
