// The layered update hands the selected surface to the window, which shows only its visible pixels.
#include <gtest/gtest.h>

#include <QWidget>

#include "gfx_test_support.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"
#include "platform/wm/wm_qt.h"

using namespace gfx;

namespace {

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
    const wm::HWND window = CreateLayered(30, 40, 10, 10);
    ASSERT_NE(window, 0u);

    const HDC windowDC = GetDC(window);
    ASSERT_NE(windowDC, 0u);
    const HDC dc = CreateCompatibleDC(windowDC);
    BITMAPINFO info{};
    info.bmiHeader = {40, 60, 40, 1, 32, BI_RGB, 60 * 40 * 4, 0, 0, 0, 0};
    const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, 0, 0);
    const HGDIOBJ previous = SelectObject(dc, surface);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc, &graphics);
    GpPen* pen = nullptr;
    GdipCreatePen1(0x80000000u, 1, UnitPixel, &pen);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    GdipAddPathRectangle(path, 0, 0, 59, 39);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePath(path);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);

    const SIZE size{60, 40};
    const POINT origin{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_EQ(UpdateLayeredWindow(window, windowDC, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA), 1);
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
    const QRegion mask = wm::WidgetOf(window)->mask();
    EXPECT_TRUE(mask.contains(QPoint(0, 0)));
    EXPECT_TRUE(mask.contains(QPoint(59, 39)));
    EXPECT_FALSE(mask.contains(QPoint(30, 20)));

    // Without a surface in the source context nothing is handed over.
    const HDC empty = CreateCompatibleDC(0);
    EXPECT_EQ(UpdateLayeredWindow(window, 0, nullptr, &size, empty, &origin, 0, &blend, ULW_ALPHA), 0);
    DeleteDC(empty);
    wm::DestroyWindow(window);
    gfxtest::ProcessEvents();
    EXPECT_EQ(GetDC(window), 0u);
}
