// WM_SYSCOMMAND with SC_MOVE: the window follows the mouse until the left button comes up. The offscreen
// platform has no desktop move of its own, so this runs the fallback.
#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"
#include "wm_test_support.h"

using namespace wm;
using wmtest::Create;
using wmtest::Log;
using wmtest::Logged;

namespace {

// The move loop in the window layer is entered from SendMessageA with this wParam, and each test
// below sends it the same way.
constexpr WPARAM kDragCommand = SC_MOVE | HTCAPTION;  // 0xF012, as a press on the frame sends it

// Each test gets a fresh visible 200x100 popup at (100,100) and the QWindow behind it, and starts
// with an empty log so that Logged sees only that test's messages.
class WmSystemMove : public ::testing::Test {
protected:
    void SetUp() override {
        wmtest::EnsureApplication();
        Log().clear();
        window_ = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
        ASSERT_NE(window_, 0u);
        qwindow_ = WidgetOf(window_)->windowHandle();
        ASSERT_NE(qwindow_, nullptr);
    }
    // One test destroys the window during its move, so IsWindow guards the second destroy, and
    // Drain lets deferred widget deletions run before the next test.
    void TearDown() override {
        if (IsWindow(window_)) {
            DestroyWindow(window_);
        }
        wmtest::Drain();
    }
    // The cursor is put where the press lands: the window origin (100,100) plus the local point
    // (10,10) gives (110,110). The assert makes sure Qt reports the left button as down before any
    // move is started.
    void Press() {
        QCursor::setPos(110, 110);
        QTest::mousePress(qwindow_, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    }
    // The release is sent at wherever the cursor is now, mapped into window coordinates, so it
    // follows any cursor move a test made.
    void Release() { QTest::mouseRelease(qwindow_, Qt::LeftButton, {}, qwindow_->mapFromGlobal(QCursor::pos())); }

    HWND window_ = 0;
    QPointer<QWindow> qwindow_;
};

TEST_F(WmSystemMove, WithoutAPressedButtonItReturnsAtOnce) {
    ASSERT_FALSE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    EXPECT_EQ(SendMessageA(window_, WM_SYSCOMMAND, kDragCommand, 0), 0);
    RECT rect;
    GetWindowRect(window_, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 100);
}

// Worked example: the cursor goes from (110,110) to (150,130), a change of (40,20), so the window
// should go from (100,100) to (140,120).
TEST_F(WmSystemMove, TheWindowFollowsTheMouseUntilRelease) {
    const HWND other = Create(0, WS_POPUP, 0, 0, 10, 10);
    Press();
    bool returned = false;
    bool otherServed = false;
    // Both actions run from the event loop while SendMessageA is still blocked in the move, which
    // shows that the move keeps dispatching events.
    QTimer::singleShot(30, [&] {
        PostMessageA(other, WM_USER, 0, 0);
        QCursor::setPos(150, 130);
    });
    // The button goes up once the other window has had its message, or after a generous while.
    QTimer releaser;
    QElapsedTimer sincePress;
    sincePress.start();
    // The timer is polled every 20 ms. It releases once the other window has logged WM_USER and
    // the cursor has moved, or after 10 s in any case, so a stuck loop cannot hang the test.
    QObject::connect(&releaser, &QTimer::timeout, [&] {
        otherServed = !Logged({WM_USER}).empty();
        const bool ready = otherServed && QCursor::pos() == QPoint(150, 130);
        if (!ready && sincePress.elapsed() < 10000) return;
        releaser.stop();
        EXPECT_FALSE(returned) << "the send returns only once the button is up";
        Release();
    });
    releaser.start(20);
    SendMessageA(window_, WM_SYSCOMMAND, kDragCommand, 0);
    returned = true;

    EXPECT_TRUE(otherServed) << "other windows' messages flow during the move";
    RECT rect;
    GetWindowRect(window_, &rect);
    EXPECT_EQ(rect.left, 140);
    EXPECT_EQ(rect.top, 120);
    const auto moves = Logged({WM_MOVE});
    ASSERT_FALSE(moves.empty());
    // WM_MOVE packs x in the low 16 bits and y in the high 16 bits: 140 | (120 << 16).
    EXPECT_EQ(moves.back().lParam, LPARAM(140 | (120 << 16)));
    DestroyWindow(other);
}

// The WM_CLOSE posted at 30 ms reaches DefWindowProcA during the move and destroys the window. The
// release at 90 ms then ends the loop for a window that no longer exists.
TEST_F(WmSystemMove, DestroyingTheWindowDuringItsMoveIsSafe) {
    Press();
    QPointer<QWidget> widget = WidgetOf(window_);
    QTimer::singleShot(30, [&] {
        PostMessageA(window_, WM_CLOSE, 0, 0);
    });
    QTimer::singleShot(90, [&] {
        QCursor::setPos(160, 160);
        Release();
    });
    SendMessageA(window_, WM_SYSCOMMAND, kDragCommand, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_FALSE(widget.isNull()) << "kept until the move's caller is back in the event loop";
    // Only after control returns to the event loop is the deferred deletion carried out.
    wmtest::Drain();
    EXPECT_TRUE(widget.isNull());
}

}  // namespace
