// Surfaces, graphics objects and what lands on which pixel.
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <QPainter>
#include <cstring>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"

using namespace gfx;

namespace {

// A memory context with a zeroed w x h surface selected, and a graphics object on it.
class Canvas {
public:
    // Without askBits nobody holds the pixel address: every pixel not drawn on is known to be 0.
    Canvas(int w, int h, bool askBits = true) {
        // One token is shared by every Canvas, so GDI+ is started only on the first construction
        // and later canvases reuse that start.
        static std::uintptr_t token = 0;
        GdiplusStartupInput input;
        if (token == 0) GdiplusStartup(&token, &input, nullptr);
        dc = CreateCompatibleDC(0);
        BITMAPINFO info{};
        // Header fields in order: header size 40, width, height, one plane, 32 bits per pixel,
        // uncompressed, then the image size in bytes; a 13 x 9 canvas gives 13 * 9 * 4 = 468.
        info.bmiHeader = {40, w, h, 1, 32, BI_RGB, static_cast<std::uint32_t>(w * h * 4), 0, 0, 0, 0};
        surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, askBits ? &bits : nullptr, 0, 0);
        // The stock surface the context held is kept, so the destructor can select it back before
        // deleting ours.
        previous = SelectObject(dc, surface);
        // The graphics object draws into whatever the context has selected, so it is made only
        // after the surface is in place.
        GdipCreateFromHDC(dc, &graphics);
    }
    // Teardown runs in reverse: the graphics object first, then the stock surface is reselected so
    // ours is no longer in use. A selected surface cannot be deleted, as the first test shows;
    // only then are the surface and the context deleted.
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

// Stroke takes ownership of the path and deletes it after drawing, so callers must not delete it
// again. The pen is one pixel wide.
void Stroke(GpGraphics* graphics, GpPath* path, ARGB colour) {
    GpPen* pen = nullptr;
    GdipCreatePen1(colour, 1.0f, UnitPixel, &pen);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePen(pen);
    GdipDeletePath(path);
}

// Encodes the QImage as PNG in memory and copies the bytes into a movable global block. It wraps
// the block in a stream and lets GDI+ decode a bitmap from it. It returns nullptr if decoding
// fails, and callers assert on that.
GpImage* Decode(const QImage& source) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(bytes.size()));
    std::memcpy(GlobalLock(block), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // The second argument asks the stream to free the block when it is released.
    CreateStreamOnHGlobal(block, 1, &stream);
    GpImage* image = nullptr;
    GdipCreateBitmapFromStream(stream, &image);
    stream->Release();
    return image;
}

}  // namespace

TEST(Surface, StartsZeroedAndIsReleasedInOrder) {
    // Live object counts are taken before the canvas exists and compared after its destructor has
    // run. Equal counts show that each context, surface, graphics object, pen and path it made was
    // released.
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
    // GDI+ is started here on its own, once per run, because no Canvas is used in this test.
    static std::uintptr_t token = 0;
    GdiplusStartupInput input;
    if (token == 0) GdiplusStartup(&token, &input, nullptr);
    BITMAPINFO info{};
    // A 40 x 30 surface at 32 bits holds 4800 bytes.
    info.bmiHeader = {40, 40, 30, 1, 32, BI_RGB, 40 * 30 * 4, 0, 0, 0, 0};
    // The pixels are changed by a drawing (clipped, so only part of the surface is touched) or through
    // the bits; a surface of the same size made next starts with every pixel 0 all the same.
    enum class Writer { Path, Bits, Fill };
    // Each writer runs two rounds. The second round's surface is made right after the first one's
    // was deleted, so its zero check covers memory that may have been written and then handed
    // back.
    for (Writer writer : {Writer::Path, Writer::Bits, Writer::Fill}) {
        for (int round = 0; round < 2; ++round) {
            HDC dc = CreateCompatibleDC(0);
            void* bits = nullptr;
            // Only the Bits writer asks for the pixel address; the others leave it unrequested.
            void** askBits = writer == Writer::Bits ? &bits : nullptr;
            const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, askBits, 0, 0);
            ASSERT_NE(surface, 0u);
            // This check runs before any writing and is the one that matters in the second round.
            for (std::uint32_t pixel : probe::SurfacePixels(surface).pixels) ASSERT_EQ(pixel, 0u);
            const HGDIOBJ previous = SelectObject(dc, surface);
            if (writer == Writer::Bits) {
                std::memset(bits, 0xFF, 40 * 30 * 4);
            } else if (writer == Writer::Fill) {
                GpGraphics* graphics = nullptr;
                GdipCreateFromHDC(dc, &graphics);
                GpSolidFill* brush = nullptr;
                GdipCreateSolidFill(0x80102030, &brush);
                // Two thin fills: row 2 over columns 3 to 32, and column 38 over all 30 rows. Only
                // part of the surface is touched.
                GdipFillRectangleI(graphics, brush, 3, 2, 30, 1);
                GdipFillRectangleI(graphics, brush, 38, 0, 1, 30);
                GdipDeleteBrush(brush);
                GdipDeleteGraphics(graphics);
            } else {
                GpGraphics* graphics = nullptr;
                GdipCreateFromHDC(dc, &graphics);
                // Win32 rectangles exclude their right and bottom edges, so the region covers
                // columns 5 to 34 and rows 5 to 24. Exclusive-or against the unclipped surface
                // lets the stroke land only outside it.
                HRGN region = CreateRectRgn(5, 5, 35, 25);
                GdipSetClipHrgn(graphics, region, CombineModeXor);
                GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
                GpPath* path = nullptr;
                GdipCreatePath(FillModeAlternate, &path);
                // A full ellipse bounded by 0.5 to 38.5 across and 0.5 to 28.5 down. Most of its
                // outline lies outside the region, so the clipped stroke still marks pixels.
                GdipAddPathArc(path, 0.5f, 0.5f, 38.0f, 28.0f, 0, 360);
                Stroke(graphics, path, 0xFF102030);
                GdipDeleteGraphics(graphics);
                DeleteObject(region);
            }
            const probe::Picture drawn = probe::SurfacePixels(surface);
            // At least one pixel must be nonzero, so each writer really dirtied the memory and the
            // next round's zero check means something.
            EXPECT_NE(std::count(drawn.pixels.begin(), drawn.pixels.end(), 0u), std::ptrdiff_t(drawn.pixels.size()));
            // The stock surface goes back first; while ours is selected it cannot be deleted.
            SelectObject(dc, previous);
            DeleteObject(surface);
            DeleteDC(dc);
        }
    }
}

TEST(Surface, AGrowingSurfaceKeepsItsMemoryAndStartsZeroed) {
    // A window resized a few pixels at a time: each surface is a little larger than the one before it.
    void* first = nullptr;
    for (int step = 0; step < 4; ++step) {
        // Widths run 40, 41, 42, 43 and heights 30, 30, 31, 31, since step / 2 is integer
        // division.
        const int w = 40 + step, h = 30 + step / 2;
        HDC dc = CreateCompatibleDC(0);
        BITMAPINFO info{};
        info.bmiHeader = {40, w, h, 1, 32, BI_RGB, static_cast<std::uint32_t>(w * h * 4), 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
        ASSERT_NE(surface, 0u);
        if (step == 0) first = bits;
        // Each new, slightly larger surface is expected at the same address as the first one.
        EXPECT_EQ(bits, first) << step;
        for (std::uint32_t pixel : probe::SurfacePixels(surface).pixels) ASSERT_EQ(pixel, 0u) << step;
        // Every byte is set after the check, so the next step's zero check shows that the reused
        // memory was cleared. The size is computed in size_t.
        std::memset(bits, 0xFF, std::size_t(w) * h * 4);
        DeleteObject(surface);
        DeleteDC(dc);
    }
}

TEST(Surface, RefusesDescriptionsItCannotHold) {
    HDC dc = CreateCompatibleDC(0);
    struct Case {
        int width, height, bits;
    } cases[] = {{0, 10, 32}, {10, 0, 32}, {-5, 10, 32}, {10, 10, 24}, {100000, 100000, 32}};
    for (const Case& c : cases) {
        BITMAPINFO info{};
        // The image size is left 0 here; each case must still return a null handle.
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
    // The colour's alpha byte 0x64 is 100, the value the loop expects on the edges.
    Stroke(canvas.graphics, path, 0x64000000);
    const probe::Picture p = canvas.Pixels();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The outline includes its corners: columns 2 to 8 on rows 3 and 7, and rows 3 to 7 on
            // columns 2 and 8. Every other pixel must stay at 0 despite antialiasing.
            const bool onEdge = ((x == 2 || x == 8) && y >= 3 && y <= 7) || ((y == 3 || y == 7) && x >= 2 && x <= 8);
            EXPECT_EQ(p.Alpha(x, y), onEdge ? 100 : 0) << x << "," << y;
        }
    }
}

TEST(Clip, ExclusiveOrWithARegionKeepsItsInsideUntouched) {
    Canvas canvas(10, 10);
    // The region covers columns and rows 3 to 6, since right and bottom are exclusive.
    HRGN region = CreateRectRgn(3, 3, 7, 7);
    // Exclusive-or with the unclipped graphics leaves everything except the region drawable.
    GdipSetClipHrgn(canvas.graphics, region, CombineModeXor);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // Lines through the middle of the surface, inside and outside the region.
    GdipAddPathRectangle(path, 1, 4, 8, 1);
    Stroke(canvas.graphics, path, 0xFF112233);
    GdipResetClip(canvas.graphics);
    DeleteObject(region);
    const probe::Picture p = canvas.Pixels();
    // On row 4, columns 3 to 6 fall inside the region and must stay untouched; the rest of the
    // edge is fully opaque.
    for (int x = 1; x <= 9; ++x) {
        const bool inside = x >= 3 && x < 7;
        EXPECT_EQ(p.Alpha(x, 4), inside ? 0 : 255) << x;
    }
    // At full alpha the stored pixel equals the pen colour exactly.
    EXPECT_EQ(p.At(1, 4), 0xFF112233u);
}

TEST(Path, ArcsRunClockwiseAndJoinIntoOneFigure) {
    Canvas canvas(20, 20);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    // Top-left quarter of the circle in (0, 0, 8, 8), then the top-right quarter of the one in (10, 0, 8, 8):
    // the figure runs from (0, 4) up to (4, 0), straight on to (14, 0), and down to (18, 4).
    GdipAddPathArc(path, 0, 0, 8, 8, 180, 90);
    // Angles are measured from the positive x axis; 270 is the top of the second circle.
    GdipAddPathArc(path, 10, 0, 8, 8, 270, 90);
    Stroke(canvas.graphics, path, 0xFF000000);
    const probe::Picture p = canvas.Pixels();
    EXPECT_GT(p.Alpha(0, 4), 0);
    EXPECT_GT(p.Alpha(9, 0), 0);   // the joining line
    EXPECT_GT(p.Alpha(18, 4), 0);
    // These points lie on the lower halves of both circles, and at (9, 4) between them below the
    // joining line.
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
                // Each source pixel covers 2 x 2 destination pixels. Destination x 5 gives (5 - 3)
                // / 2 = 1, so source column 2 and red 20; destination y 7 gives source row 3 and
                // green 30.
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

TEST(Fill, LeavesWhatTheEngineBlendsWithinTheClip) {
    // The fill over pixels nobody drew on, over an earlier fill, and clipped; onto a surface whose pixel
    // address was handed out or not. The engine's own fills of the same rectangles are the reference.
    constexpr int kW = 12, kH = 130;  // taller than one batch of rows
    struct Case {
        ARGB colour;
        bool under;    // an earlier fill in another colour overlaps
        bool clipped;  // an exclusive-or clip with a region in the middle
        QRect area;    // may reach past the surface
    } cases[] = {
        {0x32000000, false, false, QRect(1, 0, 1, kH)},
        {0x80FF4020, false, false, QRect(2, 3, 7, 100)},
        {0xFF112233, false, false, QRect(0, 0, kW, kH)},
        {0x01FFFFFF, false, false, QRect(-4, -4, 8, 8)},
        {0x00FFFFFF, false, false, QRect(3, 3, 3, 3)},
        {0x80FF4020, true, false, QRect(2, 3, 7, 100)},
        {0x32000000, true, true, QRect(0, 5, kW, 120)},
        {0x80FF4020, false, true, QRect(5, -10, 100000, 200)},
    };
    // The earlier fill covers columns 4 to 9 and rows 20 to 79.
    const QRect underArea(4, 20, 6, 60);
    const QRect middle(3, 30, 5, 40);
    // Brush counts are compared at the end to show every brush made below was deleted.
    const int brushesBefore = probe::Live().brushes;
    for (bool askBits : {false, true}) {
        for (const Case& c : cases) {
            Canvas canvas(kW, kH, askBits);
            GpSolidFill* brush = nullptr;
            GdipCreateSolidFill(c.colour, &brush);
            GpSolidFill* underBrush = nullptr;
            GdipCreateSolidFill(0x9020A0F0, &underBrush);
            // The reference is premultiplied ARGB, filled with 0 like a fresh surface, and painted
            // by QPainter with the same steps.
            QImage expected(kW, kH, QImage::Format_ARGB32_Premultiplied);
            expected.fill(0);
            QPainter painter(&expected);
            if (c.under) {
                GdipFillRectangleI(canvas.graphics, underBrush, underArea.x(), underArea.y(), underArea.width(),
                                   underArea.height());
                painter.fillRect(underArea, QColor::fromRgba(0x9020A0F0));
            }
            // QRect's right() and bottom() are inclusive, so 1 is added to each. The region covers
            // columns 3 to 7 and rows 30 to 69.
            HRGN region = CreateRectRgn(middle.left(), middle.top(), middle.right() + 1, middle.bottom() + 1);
            if (c.clipped) {
                GdipSetClipHrgn(canvas.graphics, region, CombineModeXor);
                // The whole surface xored with the middle equals the surface minus the middle.
                // That matches exclusive-or against unclipped graphics.
                painter.setClipRegion(QRegion(0, 0, kW, kH).xored(middle));
            }
            // The area may reach past the surface: (-4, -4, 8, 8) touches only columns and rows 0
            // to 3, and the wide case is cut off at column 11.
            GdipFillRectangleI(canvas.graphics, brush, c.area.x(), c.area.y(), c.area.width(), c.area.height());
            painter.fillRect(c.area, QColor::fromRgba(c.colour));
            painter.end();
            GdipResetClip(canvas.graphics);
            DeleteObject(region);
            GdipDeleteBrush(brush);
            GdipDeleteBrush(underBrush);
            const probe::Picture p = canvas.Pixels();
            // Every pixel word must equal the reference's premultiplied word, for both surface
            // kinds.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(p.At(x, y), reinterpret_cast<const std::uint32_t*>(expected.constScanLine(y))[x])
                        << std::hex << c.colour << std::dec << " at " << x << "," << y << (askBits ? " bits" : "");
        }
    }
    Canvas canvas(4, 4);
    GpSolidFill* brush = nullptr;
    // A null output pointer is rejected.
    EXPECT_EQ(GdipCreateSolidFill(0xFF000000, nullptr), InvalidParameter);
    GdipCreateSolidFill(0xFF000000, &brush);
    EXPECT_EQ(GdipFillRectangleI(nullptr, brush, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipFillRectangleI(canvas.graphics, nullptr, 0, 0, 1, 1), InvalidParameter);
    // A zero-width rectangle succeeds and draws nothing, as the zero check below confirms.
    EXPECT_EQ(GdipFillRectangleI(canvas.graphics, brush, 0, 0, 0, 5), Ok);
    GdipDeleteBrush(brush);
    for (std::uint32_t pixel : canvas.Pixels().pixels) ASSERT_EQ(pixel, 0u);
    EXPECT_EQ(probe::Live().brushes, brushesBefore);
}

TEST(Region, CombinedRegionsClipByTheirArea) {
    // a covers 0 to 5 on both axes and b covers 3 to 8, so they overlap in a 3 x 3 square.
    const QRect a(0, 0, 6, 6), b(3, 3, 6, 6);
    struct Case {
        int mode;
        int kind;
        bool (*inside)(bool inA, bool inB);
    } cases[] = {
        {RGN_AND, SIMPLEREGION, [](bool x, bool y) { return x && y; }},
        {RGN_OR, COMPLEXREGION, [](bool x, bool y) { return x || y; }},
        {RGN_XOR, COMPLEXREGION, [](bool x, bool y) { return x != y; }},
        {RGN_DIFF, COMPLEXREGION, [](bool x, bool y) { return x && !y; }},
        {RGN_COPY, SIMPLEREGION, [](bool x, bool) { return x; }},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10);
        HRGN first = CreateRectRgn(a.left(), a.top(), a.right() + 1, a.bottom() + 1);
        HRGN second = CreateRectRgn(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        // AND gives that single square, a simple region; COPY gives a, also simple. OR, XOR and
        // DIFF leave shapes that no single rectangle can describe.
        EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.kind) << c.mode;
        GdipSetClipHrgn(canvas.graphics, result, CombineModeReplace);
        GpSolidFill* brush = nullptr;
        GdipCreateSolidFill(0xFF000000, &brush);
        // The fill covers the whole surface, so each pixel's alpha shows whether the clip let it
        // through.
        GdipFillRectangleI(canvas.graphics, brush, 0, 0, 10, 10);
        GdipDeleteBrush(brush);
        const probe::Picture p = canvas.Pixels();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(p.Alpha(x, y), c.inside(a.contains(x, y), b.contains(x, y)) ? 255 : 0)
                    << c.mode << " at " << x << "," << y;
        // The result may be one of the operands.
        EXPECT_EQ(CombineRgn(first, first, second, c.mode), c.kind) << c.mode;
        for (HRGN r : {first, second, result}) DeleteObject(r);
    }
    HRGN left = CreateRectRgn(0, 0, 2, 2);
    HRGN right = CreateRectRgn(5, 5, 7, 7);
    // Two regions with no overlap combine to an empty region.
    EXPECT_EQ(CombineRgn(left, left, right, RGN_AND), NULLREGION);
    // A null second operand fails with OR, and so does an unknown mode.
    EXPECT_EQ(CombineRgn(left, left, 0, RGN_OR), RGN_ERROR);
    EXPECT_EQ(CombineRgn(left, right, right, 99), RGN_ERROR);
    DeleteObject(left);
    DeleteObject(right);
}
