// On a real X display: a message of any length the server link can deliver gives a box that fits the
// screen's available area, shows up at once and closes with its button; what does not fit ends in "…",
// a short message is shown whole.
// Prints the box's size and the time it took to appear; saves long_message_<case>.png.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

// A cp936 message of exactly size bytes: Chinese and Latin without a space, with a CR LF after every 60
// bytes when breaks is set.
Text Message(std::size_t size, bool breaks) {
    const std::string piece = "\xCD\xBC\xC6\xAC" "abcdefghijklmnopqrstuvwxyz0123456789/.";  // 图片…
    Text text;
    std::size_t next = 0;
    std::size_t column = 0;
    while (text.size() < size) {
        const bool lineEnds = breaks && column == 60;
        const std::string unit =
            lineEnds ? "\r\n" : piece.substr(next, static_cast<unsigned char>(piece[next]) >= 0x80 ? 2 : 1);
        if (text.size() + unit.size() > size) {
            text += 'x';
            break;
        }
        text += unit;
        column = lineEnds ? 0 : column + unit.size();
        if (!lineEnds) next = (next + unit.size()) % piece.size();
    }
    return text;
}

// Records when the text of a message box other than the given one was first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QMessageBox* besides = nullptr) : besides_(besides) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    Clock::time_point at{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Paint && at == Clock::time_point{} && label != nullptr &&
            !label->text().isEmpty()) {
            auto* box = qobject_cast<QMessageBox*>(label->window());
            if (box != nullptr && box != besides_) at = Clock::now();
        }
        return false;
    }

private:
    QMessageBox* besides_;
};

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Once a new message box is up and painted, hands it to look (on the UI thread, inside the box's loop);
// a box that look leaves open is closed here.
void WhenShown(QMessageBox* outer, std::function<void(QMessageBox&)> look) {
    QTimer::singleShot(5, [outer, look] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == outer) return WhenShown(outer, look);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        look(*box);
        if (box && box->isVisible()) box->reject();
    });
}

// The box fits the screen's available area, shows the message whole or cut with "…", and its button, on
// screen, closes it when clicked. Prints what the user got and how fast.
void ExpectUsable(QMessageBox& box, const std::string& name, const Text& message, Clock::time_point asked,
                  const FirstPaint& paint) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return paint.at != Clock::time_point{}; }, 2000));
    const double ms = MillisecondsBetween(asked, paint.at);
    const QRect screen = box.screen()->availableGeometry();
    const QRect frame = box.frameGeometry();
    std::printf("%-24s box %4d x %3d px (screen %d x %d), shown after %6.1f ms\n", name.c_str(), frame.width(),
                frame.height(), screen.width(), screen.height(), ms);
    EXPECT_LT(ms, 2000.0) << "the box took too long to appear";
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    if (message.size() < 1024) {
        EXPECT_EQ(box.text().toStdString(), codepage::Cp936ToUtf8(message));
    } else {
        EXPECT_TRUE(box.text().endsWith(QStringLiteral("…"))) << box.text().right(20).toStdString();
    }
    box.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QString::fromStdString("long_message_" + name + ".png"));

    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->isVisible());
    const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    EXPECT_TRUE(screen.contains(button));
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, box.mapFromGlobal(button.center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 1000)) << "the button did not close the box";
}

class MessageBoxLongTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        form::StartFormRuntime();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
        // Boxes come while the program's window is up: its fonts and the display are in use already.
        window = std::make_unique<QLabel>(QStringLiteral("Velmora \u56FE\u7247"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<QLabel> window;
};

const struct Case {
    const char* name;
    std::size_t size;
    bool breaks;
} kCases[] = {
    {"short", 24, false},
    {"10k", 10 * 1024, false},
    {"10k_lines", 10 * 1024, true},
    {"1m", 1024 * 1024, false},
    {"1m_lines", 1024 * 1024, true},
};

TEST_F(MessageBoxLongTextTest, BoxFitsTheScreenAppearsAtOnceAndCloses) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Text message = Message(c.size, c.breaks);
        FirstPaint paint;
        bool seen = false;
        const Clock::time_point asked = Clock::now();
        WhenShown(nullptr, [&](QMessageBox& box) {
            seen = true;
            ExpectUsable(box, c.name, message, asked, paint);
        });
        EXPECT_EQ(form::ShowMessageBox(message, form::MB_OK), form::IDOK);
        EXPECT_TRUE(seen);
    }
}

// A second long answer while the first box is open gets a box of its own, as usable; the first then closes.
TEST_F(MessageBoxLongTextTest, SecondLongBoxWhileTheFirstIsOpen) {
    const Text message = Message(1024 * 1024, false);
    bool seenInner = false;
    bool seenOuter = false;
    WhenShown(nullptr, [&](QMessageBox& outer) {
        seenOuter = true;
        FirstPaint paint(&outer);
        const Clock::time_point asked = Clock::now();
        WhenShown(&outer, [&](QMessageBox& inner) {
            seenInner = true;
            ExpectUsable(inner, "1m_over_1m", message, asked, paint);
        });
        EXPECT_EQ(form::ShowMessageBox(message, form::MB_OK), form::IDOK);
        outer.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(form::ShowMessageBox(message, form::MB_OK), form::IDOK);
    EXPECT_TRUE(seenOuter);
    EXPECT_TRUE(seenInner);
}

}  // namespace
