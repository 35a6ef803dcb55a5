/*
 * Draws an image as a three-by-three grid: DrawNineSlice takes the image size, derives the centre
 * rectangle through CornerSize unless keep is set, works out band sizes and positions (some
 * truncated by Trunc), and passes each of the nine source and destination rectangle pairs to
 * Piece.
 */
#include "shadow/nine_slice.h"

#include <cmath>
#include <limits>

using namespace gfx;

namespace {

// Truncation toward zero, saturating where the value does not fit.
std::int32_t Trunc(double v) {
    // NaN gives 0, and values at or past either limit clamp to that limit, so the cast never
    // overflows.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

int CornerSize(REAL imageWidth, REAL imageHeight) {
    const double w = imageWidth;
    const double h = imageHeight;
    // Both sides must exceed the threshold by more than 1e-7, so 100 x 100 gets 20 while exactly
    // 80 x 80 gets 10.
    if (w - 80 > 1e-7 && h - 80 > 1e-7) return 20;
    if (w - 50 > 1e-7 && h - 50 > 1e-7) return 10;
    return 5;
}

// Source coordinates are image pixels, and the source rectangle is scaled to fill the destination
// one.
void Piece(GpGraphics* graphics, GpImage* image, double dx, double dy, double dw, double dh, double sx, double sy,
           double sw, double sh) {
    GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dx), static_cast<REAL>(dy), static_cast<REAL>(dw),
                          static_cast<REAL>(dh), static_cast<REAL>(sx), static_cast<REAL>(sy), static_cast<REAL>(sw),
                          static_cast<REAL>(sh), UnitPixel, nullptr, nullptr, nullptr);
}

}  // namespace

void DrawNineSlice(GpGraphics* graphics, GpImage* image, std::int32_t x, std::int32_t y, float width, float height,
                   SliceRect& slices, bool keep) {
    REAL imageWidth = 0;
    REAL imageHeight = 0;
    GdipGetImageDimension(image, &imageWidth, &imageHeight);
    if (!keep) {
        const int c = CornerSize(imageWidth, imageHeight);
        // Example: a 100 x 100 image gives slices {20, 20, 80, 80}, written back into the caller's
        // SliceRect.
        slices = {c, c, Trunc(imageWidth - c), Trunc(imageHeight - c)};
    }

    const double X = x, Y = y, W = width, H = height;
    const double L = slices.left, T = slices.top, R = slices.right, B = slices.bottom;
    // RW and BH are the widths of the right column and bottom row in the image; CW and CH are the
    // destination's centre size. Example: those slices into 300 x 200 at (0, 0) give RW = BH = 20,
    // CW = 260, CH = 160, MY = 20 and BY = 180.
    const double RW = imageWidth - R;
    const double BH = Trunc(imageHeight - B);
    const double CW = Trunc(W - L - RW);
    const double CH = Trunc(H - T - BH);
    const double MY = Trunc(Y + T);
    const double BY = Trunc(Y + H - BH);

    Piece(graphics, image, X, Y, L, T, 0, 0, L, T);
    Piece(graphics, image, X + L, Y, CW, T, L, 0, R - L, T);
    Piece(graphics, image, X + W - RW, Y, RW, T, R, 0, RW, T);
    Piece(graphics, image, X, MY, L, CH, 0, T, L, B - T);
    Piece(graphics, image, X + L, MY, CW, CH, L, T, R - L, B - T);
    Piece(graphics, image, X + W - RW, MY, RW, CH, R, T, RW, B - T);
    Piece(graphics, image, X, BY, L, BH, 0, B, L, BH);
    Piece(graphics, image, X + L, BY, CW, BH, L, B, R - L, BH);
    Piece(graphics, image, X + W - RW, BY, RW, BH, R, B, RW, BH);
}
