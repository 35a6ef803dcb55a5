// The layered update hands the selected surface to the window, which shows only its visible pixels.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "gfx_test_support.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"
#include "platform/wm/wm_qt.h"

using namespace gfx;

namespace {

// Makes a visible layered popup at the given place and size. It is transparent to input and never
// activated. The class is registered only if no class of that name exists yet, so tests that call
// this repeatedly register it only once.
wm::HWND CreateLayered(int x, int y, int w, int h) {
    gfxtest::EnsureApplication();
    wm::WNDCLASSEXA wc;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wm::DefWindowProcA;
    wc.hInstance = wm::GetModuleHandleA(nullptr);
    wc.lpszClassName = "GfxTest.Layered";
    wm::WNDCLASSEXA found;
    if (!wm::GetClassInfoExA(wc.hInstance, wc.lpszClassName, &found)) wm::RegisterClassExA(&wc);
    return wm::CreateWindowExA(wm::WS_EX_LAYERED | wm::WS_EX_TRANSPARENT | wm::WS_EX_NOACTIVATE, wc.lpszClassName,
                               nullptr, wm::WS_POPUP | wm::WS_VISIBLE, x, y, w, h, 0, 0, wc.hInstance, nullptr);
}

}  // namespace

TEST(LayeredUpdate, WindowTakesTheSurfaceAndItsSize) {
    GdiplusStartupInput input;
    std::uintptr_t token = 0;
    GdiplusStartup(&token, &input, nullptr);
    // The window starts 10 x 10; the update below is expected to resize it to the picture.
    const wm::HWND window = CreateLayered(30, 40, 10, 10);
    ASSERT_NE(window, 0u);

    const HDC windowDC = GetDC(window);
    ASSERT_NE(windowDC, 0u);
    const HDC dc = CreateCompatibleDC(windowDC);
    BITMAPINFO info{};
    // The source surface is 60 x 40 at 32 bits, and no pixel address is asked for.
    info.bmiHeader = {40, 60, 40, 1, 32, BI_RGB, 60 * 40 * 4, 0, 0, 0, 0};
    const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, 0, 0);
    const HGDIOBJ previous = SelectObject(dc, surface);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc, &graphics);
    GpPen* pen = nullptr;
    GdipCreatePen1(0x80000000u, 1, UnitPixel, &pen);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // A one-pixel frame on columns 0 and 59 and rows 0 and 39, at half alpha; the inside keeps
    // alpha 0.
    GdipAddPathRectangle(path, 0, 0, 59, 39);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePath(path);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);

    const SIZE size{60, 40};
    const POINT origin{0, 0};
    // Constant alpha 255 with per-pixel alpha, so each pixel's own alpha decides what is shown.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // No destination point is given, so the window is expected to keep its position while taking
    // size 60 x 40.
    EXPECT_EQ(UpdateLayeredWindow(window, windowDC, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA), 1);
    // The surface is deleted right after the update, so what the window shows must be its own
    // copy.
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(window, windowDC);
    gfxtest::ProcessEvents();

    // The window keeps its place, takes the picture's size, and is masked to the frame.
    wm::RECT rect;
    wm::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right - rect.left, 60);
    EXPECT_EQ(rect.bottom - rect.top, 40);
    // The mask follows the visible pixels: frame corners are inside it and the transparent centre
    // (30, 20) is not.
    const QRegion mask = wm::WidgetOf(window)->mask();
    EXPECT_TRUE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(59, 39)));
    EXPECT_FALSE(mask.contains(QPoint(30, 20)));

    // Without a surface in the source context nothing is handed over.
    const HDC empty = CreateCompatibleDC(0);
    // A fresh context has only its stock surface selected, so the update fails and returns 0.
    EXPECT_EQ(UpdateLayeredWindow(window, 0, nullptr, &size, empty, &origin, 0, &blend, ULW_ALPHA), 0);
    DeleteDC(empty);
    wm::DestroyWindow(window);
    gfxtest::ProcessEvents();
    // Once the window is destroyed, asking for its context gives 0.
    EXPECT_EQ(GetDC(window), 0u);
}

TEST(LayeredUpdate, TheWindowKeepsThePictureItWasGivenWhileTheSurfaceChanges) {
    GdiplusStartupInput input;
    std::uintptr_t token = 0;
    GdiplusStartup(&token, &input, nullptr);
    // Whoever can still write to the surface after the update: the holder of its pixel address, a graphics
    // object that stays on it, or one made on it afterwards.
    enum class Writer { Bits, GraphicsKept, GraphicsAfter };
    for (Writer writer : {Writer::Bits, Writer::GraphicsKept, Writer::GraphicsAfter}) {
        const wm::HWND window = CreateLayered(30, 40, 20, 10);
        const HDC dc = CreateCompatibleDC(0);
        BITMAPINFO info{};
        info.bmiHeader = {40, 20, 10, 1, 32, BI_RGB, 20 * 10 * 4, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP surface =
            CreateDIBSection(dc, &info, DIB_RGB_COLORS, writer == Writer::Bits ? &bits : nullptr, 0, 0);
        const HGDIOBJ previous = SelectObject(dc, surface);
        GpGraphics* graphics = nullptr;
        GdipCreateFromHDC(dc, &graphics);
        GpSolidFill* brush = nullptr;
        GdipCreateSolidFill(0x80000000u, &brush);
        // Row 0 is filled at half alpha before the update; the window should show alpha 128 there.
        GdipFillRectangleI(graphics, brush, 0, 0, 20, 1);
        // Only GraphicsKept keeps its graphics object on the surface across the update.
        if (writer != Writer::GraphicsKept) {
            GdipDeleteGraphics(graphics);
            graphics = nullptr;
        }

        const SIZE size{20, 10};
        const POINT origin{0, 0};
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ASSERT_EQ(UpdateLayeredWindow(window, 0, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA), 1);
        switch (writer) {
            // Twenty opaque words starting at offset 100, which is one full row of the
            // 20-pixel-wide buffer.
            case Writer::Bits: std::fill_n(static_cast<std::uint32_t*>(bits) + 20 * 5, 20, 0xFF000000u); break;
            case Writer::GraphicsKept: GdipFillRectangleI(graphics, brush, 0, 5, 20, 1); break;
            case Writer::GraphicsAfter:
                GdipCreateFromHDC(dc, &graphics);
                GdipFillRectangleI(graphics, brush, 0, 5, 20, 1);
                break;
        }
        QWidget* widget = wm::WidgetOf(window);
        QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The picture taken at the update is unchanged by the later write: row 0 keeps its fill
        // and row 5 stays transparent and outside the mask.
        EXPECT_EQ(qAlpha(shown.pixel(3, 0)), 128) << int(writer);
        EXPECT_EQ(qAlpha(shown.pixel(3, 5)), 0) << int(writer);
        EXPECT_FALSE(widget->mask().contains(QPoint(3, 5))) << int(writer);
        // The next update shows the change.
        if (graphics) GdipDeleteGraphics(graphics);
        // The second update reads the surface again, so the row written afterwards now shows and
        // enters the mask.
        ASSERT_EQ(UpdateLayeredWindow(window, 0, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA), 1);
        shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_GT(qAlpha(shown.pixel(3, 5)), 0) << int(writer);
        EXPECT_TRUE(widget->mask().contains(QPoint(3, 5))) << int(writer);

        GdipDeleteBrush(brush);
        // The stock surface is restored before the surface is deleted, then the context and window
        // go, and events are processed.
        SelectObject(dc, previous);
        DeleteObject(surface);
        DeleteDC(dc);
        wm::DestroyWindow(window);
        gfxtest::ProcessEvents();
    }
}
