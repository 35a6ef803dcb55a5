// Owned popups and layered windows on the offscreen platform.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/wm/opaque_region.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"
#include "wm_test_support.h"

using namespace wm;
using wmtest::Band;
using wmtest::Create;
using wmtest::Log;
using wmtest::Logged;

namespace {

// Every test starts with an empty message log. TearDown runs wmtest::Drain, which, as the
// destruction test shows, is what lets destroyed windows' widgets be deleted.
class WmOwnedLayered : public ::testing::Test {
protected:
    void SetUp() override {
        wmtest::EnsureApplication();
        Log().clear();
    }
    void TearDown() override { wmtest::Drain(); }
};

// Regions compare as point sets; their rectangle lists may differ.
::testing::AssertionResult SameArea(const QRegion& a, const QRegion& b) {
    // The symmetric difference is empty only when both regions cover the same points; on failure,
    // its rectangle count hints at how far they differ.
    if (a.xored(b).isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "differ in " << a.xored(b).rectCount() << " rectangles";
}

// The styles of a shadow window: layered, click-through and never activated, a visible popup that
// is disabled.
constexpr std::uint32_t kShadowExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE;
constexpr std::uint32_t kShadowStyle = WS_POPUP | WS_VISIBLE | WS_DISABLED;

// Expected destruction order is first, nested, second, owner. Owned windows go before their owner,
// in the order made, and an owned window's own owned windows go before it.
TEST_F(WmOwnedLayered, OwnedWindowsGoFirstWhenTheirOwnerIsDestroyed) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    const HWND first = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    const HWND second = Create(0, WS_POPUP, 0, 0, 50, 50, owner);
    const HWND nested = Create(0, WS_POPUP, 0, 0, 20, 20, second);
    ASSERT_TRUE(first && second && nested);
    QPointer<QWidget> firstWidget = WidgetOf(first);

    Log().clear();
    EXPECT_TRUE(DestroyWindow(owner));
    std::vector<HWND> order;
    for (const auto& m : Logged({WM_DESTROY})) {
        order.push_back(m.window);
    }
    const std::vector<HWND> expected = {first, nested, second, owner};
    EXPECT_EQ(order, expected);
    // Every handle is dead as soon as DestroyWindow returns.
    for (HWND gone : {owner, first, second, nested}) {
        EXPECT_FALSE(IsWindow(gone));
    }
    // The widget itself is deleted only once pending work is drained, as the QPointer shows.
    wmtest::Drain();
    EXPECT_TRUE(firstWidget.isNull());
}

// early is made under an owner already shown; late is made under an owner that is shown only
// afterwards.
TEST_F(WmOwnedLayered, AnOwnedWindowStaysAboveItsOwner) {
    // Owner shown before and after the owned window is made: both ways end linked.
    const HWND shownOwner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    const HWND hiddenOwner = Create(0, WS_POPUP, 100, 100, 400, 300);
    const HWND early = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, shownOwner);
    const HWND late = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, hiddenOwner);
    ShowWindow(hiddenOwner, SW_SHOW);
    ASSERT_NE(WidgetOf(early)->windowHandle(), nullptr);
    EXPECT_EQ(WidgetOf(early)->windowHandle()->transientParent(), WidgetOf(shownOwner)->windowHandle());
    EXPECT_EQ(WidgetOf(late)->windowHandle()->transientParent(), WidgetOf(hiddenOwner)->windowHandle());

    // Owned windows keep their own enabled state when the owner is disabled (a modal dialog elsewhere).
    const HWND dialog = Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, shownOwner);
    // Disabling the owner must not spread to the windows it owns.
    EnableWindow(shownOwner, 0);
    EXPECT_TRUE(IsWindowEnabled(dialog));
    EXPECT_FALSE(IsWindowEnabled(shownOwner));

    // Destroying an owned window leaves the owner alone.
    DestroyWindow(early);
    EXPECT_TRUE(IsWindow(shownOwner));
    // Destroying the owners takes the windows they still own with them.
    DestroyWindow(shownOwner);
    DestroyWindow(hiddenOwner);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(late));
}

// The shadow's Win32 styles must map to these Qt flags and attributes.
TEST_F(WmOwnedLayered, ALayeredWindowIsATranslucentClickThroughToolWindow) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    const HWND shadow = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    const QWidget* widget = WidgetOf(shadow);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(IsWindowVisible(shadow));
    EXPECT_FALSE(IsWindowEnabled(shadow));
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(widget->isActiveWindow());
    EXPECT_FALSE(widget->mask().isEmpty());
    // Qt treats an empty mask as no mask at all, which shows the whole widget, so "shows nothing"
    // needs a non-empty mask lying wholly outside the window.
    EXPECT_FALSE(widget->mask().intersects(QRect(0, 0, 1000, 1000))) << "nothing shows before the first picture";
    DestroyWindow(owner);
}

TEST_F(WmOwnedLayered, TheMaskCoversExactlyThePicturesVisiblePixels) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    const HWND shadow = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    SetWindowPos(shadow, 0, 98, 98, 404, 304, SWP_NOZORDER | SWP_NOACTIVATE);
    QWidget* widget = WidgetOf(shadow);

    // Judging by the expected region, a 404 × 304 picture with a 2-pixel band of alpha 100 around
    // a clear inside.
    const QImage band = Band(404, 304, 2, 100);
    SetLayeredImage(shadow, band);
    const QRegion expected = QRegion(0, 0, 404, 304) - QRegion(2, 2, 400, 300);
    EXPECT_TRUE(SameArea(widget->mask(), expected));
    // The top band, bottom band and two side runs sharing one middle band make 4 rectangles.
    EXPECT_LE(widget->mask().rectCount(), 4) << "rows with the same runs share a band";

    // The window shows exactly that picture.
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), band.size());
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 100);
    EXPECT_EQ(qAlpha(shown.pixel(1, 150)), 100);
    EXPECT_EQ(qAlpha(shown.pixel(200, 150)), 0);

    // A picture of another size sets the window's size, as a layered update does.
    Log().clear();
    SetLayeredImage(shadow, Band(104, 64, 2, 100));
    RECT rect;
    GetWindowRect(shadow, &rect);
    EXPECT_EQ(rect.right - rect.left, 104);
    EXPECT_EQ(rect.bottom - rect.top, 64);
    // Changing size sends exactly one WM_SIZE.
    EXPECT_EQ(Logged({WM_SIZE}).size(), 1u);
    EXPECT_TRUE(SameArea(widget->mask(), QRegion(0, 0, 104, 64) - QRegion(2, 2, 100, 60)));

    // A fully transparent picture shows nothing at all.
    QImage clear(104, 64, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    SetLayeredImage(shadow, clear);
    EXPECT_FALSE(widget->mask().isEmpty());
    EXPECT_FALSE(widget->mask().intersects(widget->rect()));

    // The window keeps its own copy: the caller may free its surface at once.
    {
        // The image goes out of scope right after the call; the mask checked afterwards must still
        // be its band.
        QImage temporary = Band(104, 64, 3, 100);
        SetLayeredImage(shadow, temporary);
    }
    EXPECT_TRUE(SameArea(widget->mask(), QRegion(0, 0, 104, 64) - QRegion(3, 3, 98, 58)));
    DestroyWindow(owner);
}

// The owner is only 100 × 60 here, so the 104 × 64 shadow window reaches past it.
TEST_F(WmOwnedLayered, APictureWithItsDrawnRegionReplacesThePreviousOneWhole) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 100, 60);
    const HWND shadow = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    SetWindowPos(shadow, 0, 98, 98, 104, 64, SWP_NOZORDER | SWP_NOACTIVATE);
    QWidget* widget = WidgetOf(shadow);
    const QRegion band = QRegion(0, 0, 104, 64) - QRegion(2, 2, 100, 60);
    QImage square(104, 64, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QRect squareArea(50, 30, 4, 4);
    for (int y = squareArea.top(); y <= squareArea.bottom(); ++y)
        for (int x = squareArea.left(); x <= squareArea.right(); ++x) square.setPixel(x, y, qRgba(0, 0, 0, 200));

    // Each picture is 0 outside the region given with it; the window's picture is always the last one whole.
    struct Step {
        QImage picture;
        QRegion drawn;
        QRegion shows;
    } steps[] = {{Band(104, 64, 2, 100), band, band},
                 {square, QRegion(squareArea), QRegion(squareArea)},
                 {square, QRegion(squareArea), QRegion(squareArea)},
                 {square, QRegion(0, 0, 104, 64), QRegion(squareArea)},
                 {Band(104, 64, 2, 100), band, band}};
    for (const Step& step : steps) {
        SetLayeredImage(shadow, step.picture, step.drawn);
        EXPECT_TRUE(SameArea(widget->mask(), step.shows));
        const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), step.picture.size());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(qAlpha(shown.pixel(x, y)), qAlpha(step.picture.pixel(x, y))) << x << "," << y;
    }
    DestroyWindow(owner);
}

TEST_F(WmOwnedLayered, ThePictureStaysAsHandedOverWhateverTheCallerDoesWithItsImage) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 100, 60);
    const HWND shadow = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    QWidget* widget = WidgetOf(shadow);
    const QRegion band = QRegion(0, 0, 104, 64) - QRegion(2, 2, 100, 60);
    QImage picture = Band(104, 64, 2, 100);
    SetLayeredImage(shadow, picture, band);
    // The caller paints on its image, sets a pixel, and hands the same image over again.
    QPainter(&picture).fillRect(QRect(40, 20, 10, 10), Qt::black);
    picture.setPixel(1, 30, qRgba(0, 0, 0, 255));
    QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(shown.pixel(45, 25)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(1, 30)), 100);
    EXPECT_TRUE(SameArea(widget->mask(), band));
    SetLayeredImage(shadow, picture);
    shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(shown.pixel(45, 25)), 255);
    EXPECT_EQ(qAlpha(shown.pixel(1, 30)), 255);
    // (1,30) already lies in the band, so only the painted square adds to the mask.
    EXPECT_TRUE(SameArea(widget->mask(), band + QRegion(40, 20, 10, 10)));
    DestroyWindow(owner);
}

TEST_F(WmOwnedLayered, EveryPixelShowsAsHandedOverBlackOrColoured) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 100, 100, 100, 60);
    const HWND shadow = Create(kShadowExStyle, kShadowStyle, 0, 0, 0, 0, owner);
    QWidget* widget = WidgetOf(shadow);
    // Black of every alpha around a clear middle (a shadow, kept small once it has stood a while), the same
    // with one alpha changed, and colours.
    QImage ramp = Band(104, 64, 8, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 104; ++x)
            if (x < 8 || y < 8 || x >= 96 || y >= 56) ramp.setPixel(x, y, qRgba(0, 0, 0, (x * 7 + y * 3) % 256));
    QImage changed = ramp;
    changed.setPixel(100, 60, qRgba(0, 0, 0, 1));
    QImage coloured = ramp;
    // The pixel is premultiplied by hand because the image's format stores premultiplied values.
    coloured.setPixel(3, 3, qPremultiply(qRgba(200, 40, 10, 128)));
    // Compares whole ARGB values, not only alpha, so colour must survive as well.
    auto showsExactly = [&](const QImage& picture) {
        const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), picture.size());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
    };
    // Black inside the clear middle too, off its centre; black everywhere, the centre included.
    QImage dotted = ramp;
    dotted.setPixel(30, 20, qRgba(0, 0, 0, 77));
    QImage solid = ramp;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 104; ++x) solid.setPixel(x, y, qRgba(0, 0, 0, 1 + (x + y) % 255));
    // ramp comes twice in a row so that the same picture is handed over again, and again at the
    // end after pictures that differ from it.
    for (const QImage& picture : {ramp, ramp, changed, coloured, dotted, solid, ramp}) {
        SetLayeredImage(shadow, picture);
        showsExactly(picture);
        // Once it has stood a while a black picture is kept as its alpha: it still shows the same, and the
        // next picture is compared with what it keeps.
        QElapsedTimer stood;
        stood.start();
        while (stood.elapsed() < 1200) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        showsExactly(picture);
    }
    DestroyWindow(owner);
}

// The second argument limits which pixels are read: a visible pixel outside it ('x') must not
// appear in the result.
TEST(WmOpaqueRegion, OnlyTheGivenAreaIsRead) {
    struct Case {
        const char* name;
        // Within the area '#' is visible and '.' fully transparent; outside it ' ' is 0 and 'x' is a visible
        // pixel the caller says is not there.
        std::vector<const char*> rows;
    };
    const std::vector<Case> cases = {
        {"band", {"######", "##..##", "##  ##", "##  ##", "##..##", "######"}},
        {"rows apart", {"#..#", "    ", "    ", ".##."}},
        {"same runs in another part", {"##  ", "##. ", "##  "}},
        {"transparent rows", {"  ..  ", "  ..  ", "  #.  ", "  ..  "}},
        {"nothing visible", {"....", "    "}},
        {"no area", {"    ", "    "}},
        {"unread pixels", {"x.#.x", "x   x", "xxxxx"}},
    };
    for (const Case& c : cases) {
        const int height = int(c.rows.size());
        const int width = int(std::strlen(c.rows[0]));
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        QRegion area;
        QRegion expected;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const char at = c.rows[y][x];
                // Alpha 7 marks a visible pixel, and 0 marks a clear one.
                image.setPixel(x, y, at == '#' || at == 'x' ? qRgba(0, 0, 0, 7) : 0);
                if (at == '#' || at == '.') {
                    area += QRect(x, y, 1, 1);
                }
                if (at == '#') {
                    expected += QRect(x, y, 1, 1);
                }
            }
        }
        const QRegion found = OpaqueRegion(image, area);
        EXPECT_TRUE(SameArea(found, expected)) << c.name;
        // An area reaching past the picture reads the same pixels.
        const QRegion past = area + QRect(-3, -3, width + 6, 3) + QRect(width, 0, 5, height + 2);
        EXPECT_TRUE(SameArea(OpaqueRegion(image, past), expected)) << c.name;
        // In the unread-pixels case a whole-picture read would also count the 'x' pixels, so the
        // band counts cannot match.
        if (std::string(c.name) != "unread pixels") {
            // Where the area covers every pixel that is not 0, the bands are those of reading the whole picture.
            EXPECT_EQ(found.rectCount(), OpaqueRegion(image).rectCount()) << c.name;
        }
    }
}

TEST(WmOpaqueRegion, RunsPerRowAndEdgeCases) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // '#' visible, '.' fully transparent
    };
    const std::vector<Case> cases = {
        {"empty", {"....", "...."}},
        {"full", {"####", "####"}},
        {"ring", {"#####", "#...#", "#...#", "#####"}},
        {"steps", {"#...", "##..", "###.", "####"}},
        {"gaps", {"#.#.#", ".#.#.", "#.#.#"}},
        {"one pixel", {"...", ".#.", "..."}},
    };
    for (const Case& c : cases) {
        const int height = int(c.rows.size());
        const int width = int(std::strlen(c.rows[0]));
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        QRegion expected;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool on = c.rows[y][x] == '#';
                // An alpha of 1, the smallest non-zero one, must still count as visible.
                image.setPixel(x, y, on ? qRgba(0, 0, 0, 1) : 0);
                if (on) {
                    expected += QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_TRUE(SameArea(OpaqueRegion(image), expected)) << c.name;
    }
}

}  // namespace
