/*
 * Builds test surfaces and test pictures without the shadow code. TestCanvas starts GDI+, creates
 * a memory context, selects a 32-bit section into it and puts a GDI+ graphics object on top. The
 * destructor undoes those steps in reverse order. CoordinateBmp writes a 24-bit BMP byte by byte,
 * headers included.
 */
#include "test_canvas.h"

#include "shadow/gdiplus_startup.h"

using namespace gfx;

TestCanvas::TestCanvas(int width, int height) {
    StartGdiplus();
    dc = CreateCompatibleDC(0);
    BITMAPINFO info{};
    // The positive height makes a bottom-up section of width * height * 4 bytes.
    info.bmiHeader = {40, width, height, 1, 32, BI_RGB, static_cast<std::uint32_t>(width * height * 4), 0, 0, 0, 0};
    surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, 0, 0);
    // The bitmap that was selected before is kept so it can be put back before the surface is
    // deleted.
    previous = SelectObject(dc, surface);
    GdipCreateFromHDC(dc, &graphics);
}

TestCanvas::~TestCanvas() {
    // The graphics object goes first, then the surface is deselected before it is deleted.
    GdipDeleteGraphics(graphics);
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
}

namespace {

// Values are written little-endian, low byte first.
void Put32(ByteBuffer& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(ByteBuffer& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

ByteBuffer CoordinateBmp(int width, int height) {
    // Rows are padded to a multiple of 4 bytes. For example, width 5 needs 15 bytes per row,
    // padded to 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    ByteBuffer b;
    b.push_back('B');
    b.push_back('M');
    // The pixel data starts at 54 bytes: the 14-byte file header plus the 40-byte info header.
    Put32(b, static_cast<std::uint32_t>(54 + stride * height));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));  // rows bottom-up
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    // Rows are written from the last to the first to match the bottom-up height. Row and x values
    // are truncated to a byte.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            b.push_back(77);                              // blue
            b.push_back(static_cast<std::uint8_t>(row));  // green
            b.push_back(static_cast<std::uint8_t>(x));    // red
        }
        for (int pad = width * 3; pad < stride; ++pad) b.push_back(0);
    }
    return b;
}
