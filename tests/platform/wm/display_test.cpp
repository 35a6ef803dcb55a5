// On a real X display without a compositor: a layered window over another window covers it only where
// its picture has visible pixels. Saves the screen as wm_layered_screen.png.
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"
#include "wm_test_support.h"

using namespace wm;
using wmtest::Band;
using wmtest::Create;

namespace {

bool IsRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

TEST(WmDisplay, ALayeredWindowShowsOnlyItsVisiblePixels) {
    wmtest::EnsureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X display";
    }
    const HWND host = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    QWidget* hostWidget = WidgetOf(host);
    QPalette palette = hostWidget->palette();
    palette.setColor(QPalette::Window, Qt::red);
    hostWidget->setPalette(palette);
    hostWidget->setAutoFillBackground(true);

    const HWND shadow = Create(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                               WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, 0, 0, host);
    // Covers the host's top-left part: a 20-pixel band around a transparent inside.
    SetWindowPos(shadow, 0, 150, 150, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    SetLayeredImage(shadow, Band(200, 150, 20, 128));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hostWidget));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(shadow)));
    QTest::qWait(300);

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save("wm_layered_screen.png");
    EXPECT_TRUE(IsRed(screen.pixel(120, 120))) << "the host where no shadow lies";
    EXPECT_TRUE(IsRed(screen.pixel(250, 225))) << "the shadow's transparent inside shows the host beneath";
    EXPECT_FALSE(IsRed(screen.pixel(155, 155))) << "the band covers the host";
    EXPECT_FALSE(IsRed(screen.pixel(340, 290)));
    EXPECT_TRUE(IsRed(screen.pixel(371, 225))) << "beyond the shadow's right edge";
    DestroyWindow(host);
}

}  // namespace
