// Surfaces, graphics objects and what lands on which pixel.
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <cstring>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"

using namespace gfx;

namespace {

// A memory context with a zeroed w x h surface selected, and a graphics object on it.
class Canvas {
public:
    Canvas(int w, int h) {
        static std::uintptr_t token = 0;
        GdiplusStartupInput input;
        if (token == 0) GdiplusStartup(&token, &input, nullptr);
        dc = CreateCompatibleDC(0);
        BITMAPINFO info{};
        info.bmiHeader = {40, w, h, 1, 32, BI_RGB, static_cast<std::uint32_t>(w * h * 4), 0, 0, 0, 0};
        surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
        previous = SelectObject(dc, surface);
        GdipCreateFromHDC(dc, &graphics);
    }
    ~Canvas() {
        GdipDeleteGraphics(graphics);
        SelectObject(dc, previous);
        DeleteObject(surface);
        DeleteDC(dc);
    }
    probe::Picture Pixels() const { return probe::SurfacePixels(surface); }

    HDC dc = 0;
    HBITMAP surface = 0;
    HGDIOBJ previous = 0;
    void* bits = nullptr;
    GpGraphics* graphics = nullptr;
};

void Stroke(GpGraphics* graphics, GpPath* path, ARGB colour) {
    GpPen* pen = nullptr;
    GdipCreatePen1(colour, 1.0f, UnitPixel, &pen);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePen(pen);
    GdipDeletePath(path);
}

GpImage* Decode(const QImage& source) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(bytes.size()));
    std::memcpy(GlobalLock(block), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    GlobalUnlock(block);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(block, 1, &stream);
    GpImage* image = nullptr;
    GdipCreateBitmapFromStream(stream, &image);
    stream->Release();
    return image;
}

}  // namespace

TEST(Surface, StartsZeroedAndIsReleasedInOrder) {
    const probe::LiveCounts before = probe::Live();
    {
        Canvas canvas(13, 9);
        ASSERT_NE(canvas.surface, 0u);
        ASSERT_NE(canvas.bits, nullptr);
        EXPECT_NE(canvas.previous, 0u);  // every memory context starts with a stock surface
        const probe::Picture p = canvas.Pixels();
        EXPECT_EQ(p.width, 13);
        EXPECT_EQ(p.height, 9);
        for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel, 0u);
        // A surface in use cannot be deleted.
        EXPECT_EQ(DeleteObject(canvas.surface), 0);
    }
    const probe::LiveCounts after = probe::Live();
    EXPECT_EQ(after.contexts, before.contexts);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.graphics, before.graphics);
    EXPECT_EQ(after.pens, before.pens);
    EXPECT_EQ(after.paths, before.paths);
}

TEST(Surface, MemoryOfADeletedSurfaceComesBackZeroed) {
    static std::uintptr_t token = 0;
    GdiplusStartupInput input;
    if (token == 0) GdiplusStartup(&token, &input, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {40, 40, 30, 1, 32, BI_RGB, 40 * 30 * 4, 0, 0, 0, 0};
    // The pixels are changed by a drawing (clipped, so only part of the surface is touched) or through
    // the bits; a surface of the same size made next starts with every pixel 0 all the same.
    enum class Writer { Path, Bits };
    for (Writer writer : {Writer::Path, Writer::Bits}) {
        for (int round = 0; round < 2; ++round) {
            HDC dc = CreateCompatibleDC(0);
            void* bits = nullptr;
            void** askBits = writer == Writer::Bits ? &bits : nullptr;
            const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, askBits, 0, 0);
            ASSERT_NE(surface, 0u);
            for (std::uint32_t pixel : probe::SurfacePixels(surface).pixels) ASSERT_EQ(pixel, 0u);
            const HGDIOBJ previous = SelectObject(dc, surface);
            if (writer == Writer::Bits) {
                std::memset(bits, 0xFF, 40 * 30 * 4);
            } else {
                GpGraphics* graphics = nullptr;
                GdipCreateFromHDC(dc, &graphics);
                HRGN region = CreateRectRgn(5, 5, 35, 25);
                GdipSetClipHrgn(graphics, region, CombineModeXor);
                GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
                GpPath* path = nullptr;
                GdipCreatePath(FillModeAlternate, &path);
                GdipAddPathArc(path, 0.5f, 0.5f, 38.0f, 28.0f, 0, 360);
                Stroke(graphics, path, 0xFF102030);
                GdipDeleteGraphics(graphics);
                DeleteObject(region);
            }
            const probe::Picture drawn = probe::SurfacePixels(surface);
            EXPECT_NE(std::count(drawn.pixels.begin(), drawn.pixels.end(), 0u), std::ptrdiff_t(drawn.pixels.size()));
            SelectObject(dc, previous);
            DeleteObject(surface);
            DeleteDC(dc);
        }
    }
}

TEST(Surface, RefusesDescriptionsItCannotHold) {
    HDC dc = CreateCompatibleDC(0);
    struct Case {
        int width, height, bits;
    } cases[] = {{0, 10, 32}, {10, 0, 32}, {-5, 10, 32}, {10, 10, 24}, {100000, 100000, 32}};
    for (const Case& c : cases) {
        BITMAPINFO info{};
        info.bmiHeader = {40, c.width, c.height, 1, static_cast<std::uint16_t>(c.bits), BI_RGB, 0, 0, 0, 0, 0};
        EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, 0, 0), 0u) << c.width << "x" << c.height;
    }
    DeleteDC(dc);
}

TEST(Pen, OnePixelLineAtWholeCoordinatesCoversExactlyThatPixelRow) {
    Canvas canvas(12, 10);
    GdipSetSmoothingMode(canvas.graphics, SmoothingModeAntiAlias);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    GdipAddPathRectangle(path, 2, 3, 6, 4);  // edges on columns 2 and 8, rows 3 and 7
    Stroke(canvas.graphics, path, 0x64000000);
    const probe::Picture p = canvas.Pixels();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool onEdge = ((x == 2 || x == 8) && y >= 3 && y <= 7) || ((y == 3 || y == 7) && x >= 2 && x <= 8);
            EXPECT_EQ(p.Alpha(x, y), onEdge ? 100 : 0) << x << "," << y;
        }
    }
}

TEST(Clip, ExclusiveOrWithARegionKeepsItsInsideUntouched) {
    Canvas canvas(10, 10);
    HRGN region = CreateRectRgn(3, 3, 7, 7);
    GdipSetClipHrgn(canvas.graphics, region, CombineModeXor);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // Lines through the middle of the surface, inside and outside the region.
    GdipAddPathRectangle(path, 1, 4, 8, 1);
    Stroke(canvas.graphics, path, 0xFF112233);
    GdipResetClip(canvas.graphics);
    DeleteObject(region);
    const probe::Picture p = canvas.Pixels();
    for (int x = 1; x <= 9; ++x) {
        const bool inside = x >= 3 && x < 7;
        EXPECT_EQ(p.Alpha(x, 4), inside ? 0 : 255) << x;
    }
    EXPECT_EQ(p.At(1, 4), 0xFF112233u);
}

TEST(Path, ArcsRunClockwiseAndJoinIntoOneFigure) {
    Canvas canvas(20, 20);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // Top-left quarter of the circle in (0, 0, 8, 8), then the top-right quarter of the one in (10, 0, 8, 8):
    // the figure runs from (0, 4) up to (4, 0), straight on to (14, 0), and down to (18, 4).
    GdipAddPathArc(path, 0, 0, 8, 8, 180, 90);
    GdipAddPathArc(path, 10, 0, 8, 8, 270, 90);
    Stroke(canvas.graphics, path, 0xFF000000);
    const probe::Picture p = canvas.Pixels();
    EXPECT_GT(p.Alpha(0, 4), 0);
    EXPECT_GT(p.Alpha(9, 0), 0);   // the joining line
    EXPECT_GT(p.Alpha(18, 4), 0);
    EXPECT_EQ(p.Alpha(4, 8), 0);   // no lower half was drawn
    EXPECT_EQ(p.Alpha(14, 8), 0);
    EXPECT_EQ(p.Alpha(9, 4), 0);
}

TEST(DrawImage, SourceRectangleLandsOnTheDestinationPixels) {
    QImage source(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.setPixel(x, y, qRgba(10 * x, 10 * y, 200, 255));
    GpImage* image = Decode(source);
    ASSERT_NE(image, nullptr);
    Canvas canvas(10, 10);
    // The 2 x 2 block at (1, 2) of the image, twice as large at (3, 4).
    GdipDrawImageRectRect(canvas.graphics, image, 3, 4, 4, 4, 1, 2, 2, 2, UnitPixel, nullptr, nullptr, nullptr);
    const probe::Picture p = canvas.Pixels();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 4 && y < 8;
            ASSERT_EQ(p.Alpha(x, y), inside ? 255 : 0) << x << "," << y;
            if (inside) {
                EXPECT_EQ(p.Red(x, y), 10 * (1 + (x - 3) / 2)) << x << "," << y;
                EXPECT_EQ(p.Green(x, y), 10 * (2 + (y - 4) / 2)) << x << "," << y;
            }
        }
    }
    // Empty and negative rectangles draw nothing.
    EXPECT_NE(GdipDrawImageRectRect(canvas.graphics, image, 0, 0, -4, 4, 0, 0, 2, 2, UnitPixel, nullptr, nullptr,
                                    nullptr),
              Ok);
    GdipDisposeImage(image);
}
