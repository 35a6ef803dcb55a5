/*
 * Paints a shadow popup and hands its pixels to the layered window. RenderShadow sizes an
 * offscreen 32-bit bitmap to the popup, PaintShadow draws into it, and UpdateLayeredWindow shows
 * it with per-pixel alpha. A black shadow of size 5 or 10 is the built-in artwork nine-sliced to
 * fit; any other is drawn as size rounded rings in its colour, outermost first, each ring one
 * alpha step above the last. Colour and size are read from the popup's properties.
 */
#include "shadow/shadow_render.h"

#include "shadow/nine_slice.h"
#include "shadow/shadow_art.h"
#include "shadow/shadow_props.h"

using namespace gfx;

namespace {

// The alpha added from one ring to the next, outermost ring first.
std::int32_t RingStep(std::int32_t size) {
    if (size <= 0) return 0;
    // Example: size 3 gives 33, so the alphas run 33, 66, 99 toward the host; size 12 gives 12
    // (150 / 12 truncated), up to 144.
    return static_cast<std::int32_t>((size <= 8 ? 100.0 : 150.0) / size);
}

void DrawArtwork(GpGraphics* graphics, StreamImage* art, const ByteBuffer& png, std::int32_t width,
                 std::int32_t height) {
    if (art == nullptr) return;
    GpImage* image = art->GetHandle();
    // The artwork is decoded from its PNG bytes on first use.
    if (image == nullptr) {
        art->LoadFromBytes(png);
        image = art->GetHandle();
    }
    SliceRect slices;
    DrawNineSlice(graphics, image, 0, 0, static_cast<float>(width), static_cast<float>(height), slices, false);
}

// The corner radius of each ring, also part of the corner-square side in DrawRings.
constexpr std::int32_t kRingRadius = 4;

// Ring i is the rounded outline on the pixels at inset i - 1 from every edge, drawn with an anti-aliased pen.
void DrawRing(GpGraphics* graphics, ARGB colour, std::int32_t i, std::int32_t width, std::int32_t height) {
    GpPen* pen = nullptr;
    GdipCreatePen1(colour, 1.0f, UnitPixel, &pen);
    const double inset = i - 1;
    GpPath* path = RoundRectPath(static_cast<float>(inset), static_cast<float>(inset),
                                 static_cast<float>(double(width) - 2.0 * i + 1),
                                 static_cast<float>(double(height) - 2.0 * i + 1), kRingRadius);
    GdipDrawPath(graphics, pen, path);
    GdipDeletePath(path);
    GdipDeletePen(pen);
}

// The straight stretch of ring i between the corner squares: four lines of whole pixels in its colour.
void FillRingSides(GpGraphics* graphics, ARGB colour, std::int32_t i, std::int32_t corner, std::int32_t width,
                   std::int32_t height) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    const std::int32_t inset = i - 1;
    // The top and bottom rows, then the left and right columns, each one pixel thick at inset i -
    // 1 and running only between the corner squares.
    GdipFillRectangleI(graphics, brush, corner, inset, width - 2 * corner, 1);
    GdipFillRectangleI(graphics, brush, corner, height - 1 - inset, width - 2 * corner, 1);
    GdipFillRectangleI(graphics, brush, inset, corner, 1, height - 2 * corner);
    GdipFillRectangleI(graphics, brush, width - 1 - inset, corner, 1, height - 2 * corner);
    GdipDeleteBrush(brush);
}

void DrawRings(GpGraphics* graphics, std::int32_t colour, std::int32_t size, std::int32_t step, std::int32_t width,
               std::int32_t height) {
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GdipSetCompositingQuality(graphics, CompositingQualityAssumeLinear);
    // Everything but the host's area stays drawable.
    HRGN host = CreateRectRgn(size, size, width - size, height - size);
    // The rings bend within a square of this side at each corner of the surface; past it each ring runs
    // straight along the edges and covers its pixels whole, so there it is a plain fill. Where the squares
    // would meet, every ring is drawn whole.
    const std::int64_t square = std::int64_t{size} + kRingRadius + 2;
    // The side is computed in 64 bits so a large size cannot overflow. Example: size 5 makes
    // squares of 11, so the split path needs at least 22 pixels each way; a size of 0 or less
    // draws no ring.
    if (size <= 0 || width < 2 * square || height < 2 * square) {
        // XOR with the unclipped surface leaves everything but the host's area drawable.
        GdipSetClipHrgn(graphics, host, CombineModeXor);
        for (std::int32_t i = 1; i <= size; ++i) DrawRing(graphics, ColorToArgb(colour, step * i), i, width, height);
    } else {
        const auto corner = static_cast<std::int32_t>(square);
        for (std::int32_t i = 1; i <= size; ++i)
            FillRingSides(graphics, ColorToArgb(colour, step * i), i, corner, width, height);
        const std::int32_t left = width - corner, top = height - corner;
        HRGN corners = CreateRectRgn(0, 0, corner, corner);
        for (const POINT at : {POINT{left, 0}, POINT{0, top}, POINT{left, top}}) {
            HRGN next = CreateRectRgn(at.x, at.y, at.x + corner, at.y + corner);
            CombineRgn(corners, corners, next, RGN_OR);
            DeleteObject(next);
        }
        // Clipping to the four corner squares minus the host keeps the anti-aliased rings to the
        // corners, so they do not draw over the filled sides.
        GdipSetClipHrgn(graphics, corners, CombineModeReplace);
        GdipSetClipHrgn(graphics, host, CombineModeExclude);
        for (std::int32_t i = 1; i <= size; ++i) DrawRing(graphics, ColorToArgb(colour, step * i), i, width, height);
        DeleteObject(corners);
    }
    GdipResetClip(graphics);
    DeleteObject(host);
}

}  // namespace

void RenderShadow(wm::HWND host, std::optional<std::int32_t> givenWidth, std::optional<std::int32_t> givenHeight) {
    const wm::HWND shadow = wm::GetPropA(host, kShadowWindowProp);
    if (shadow == 0) return;
    std::int32_t width = givenWidth.value_or(0);
    std::int32_t height = givenHeight.value_or(0);
    // A missing or zero dimension falls back to the popup's rectangle, and a popup of zero size is
    // not rendered.
    if (width == 0 || height == 0) {
        wm::RECT rect;
        wm::GetWindowRect(shadow, &rect);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        if (width == 0 || height == 0) return;
    }

    const HDC windowDC = GetDC(shadow);
    const HDC memoryDC = CreateCompatibleDC(windowDC);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes per pixel: a 410 x 310 surface takes 508,400 bytes.
    info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 32 / 8;
    const HBITMAP bitmap = CreateDIBSection(memoryDC, &info, DIB_RGB_COLORS, nullptr, 0, 0);
    const HGDIOBJ previous = SelectObject(memoryDC, bitmap);

    PaintShadow(shadow, memoryDC, width, height);

    const SIZE size{width, height};
    const POINT origin{0, 0};
    // With constant alpha 255 and AC_SRC_ALPHA, each pixel's own alpha decides the blend.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // A null destination point keeps the popup where UpdateShadow placed it, while the size and
    // origin give the bitmap's extent.
    UpdateLayeredWindow(shadow, windowDC, nullptr, &size, memoryDC, &origin, 0, &blend, ULW_ALPHA);

    // The old bitmap goes back into the memory DC before the DIB is deleted, since a selected
    // bitmap cannot be deleted.
    SelectObject(memoryDC, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDC);
    ReleaseDC(shadow, windowDC);
}

void PaintShadow(wm::HWND shadow, HDC dc, std::int32_t width, std::int32_t height) {
    const auto colour = static_cast<std::int32_t>(wm::GetPropA(shadow, kShadowColorProp));
    const auto size = static_cast<std::int32_t>(wm::GetPropA(shadow, kShadowSizeProp));
    const std::int32_t step = RingStep(size);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(dc, &graphics);
    // The artwork is used only for black, which is colour 0, at the two sizes it was drawn for.
    if (size == 5 && colour == 0) {
        DrawArtwork(graphics, ShadowArtSmall, ShadowArtSmallPng, width, height);
    } else if (size == 10 && colour == 0) {
        DrawArtwork(graphics, ShadowArtLarge, ShadowArtLargePng, width, height);
    } else {
        DrawRings(graphics, colour, size, step, width, height);
    }
    GdipDeleteGraphics(graphics);
}

ARGB ColorToArgb(std::int32_t colour, std::int32_t alpha) {
    const auto bytes = static_cast<std::uint32_t>(colour);
    const std::uint32_t red = bytes & 0xFF;
    const std::uint32_t green = (bytes >> 8) & 0xFF;
    const std::uint32_t blue = (bytes >> 16) & 0xFF;
    // The stored colour has red in its lowest byte; this moves red to bits 16 to 23 and blue to
    // the lowest byte. Example: 0x0000FF with alpha 50 gives 0x32FF0000.
    const std::uint32_t rgb = blue + green * 256 + red * 65536;
    return rgb | (static_cast<std::uint32_t>(alpha) << 24);
}

GpPath* RoundRectPath(float x, float y, float width, float height, std::int32_t radius) {
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    if (radius <= 0) {
        GdipAddPathRectangle(path, x, y, width, height);
        return path;
    }
    // The radius is capped at 100, and the four arcs of diameter 2 r run top-left, top-right,
    // bottom-right, bottom-left before the figure is closed.
    if (radius > 100) radius = 100;
    const auto d = static_cast<float>(2 * radius);
    const auto right = static_cast<float>(double(x) + width - d);
    const auto bottom = static_cast<float>(double(y) + height - d);
    GdipAddPathArc(path, x, y, d, d, 180, 90);
    GdipAddPathArc(path, right, y, d, d, 270, 90);
    GdipAddPathArc(path, right, bottom, d, d, 0, 90);
    GdipAddPathArc(path, x, bottom, d, d, 90, 90);
    GdipClosePathFigure(path);
    return path;
}
