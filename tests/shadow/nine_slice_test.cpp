// Nine-slice drawing: the corner-size rule, and where each of the nine pieces lands.
#include <gtest/gtest.h>

#include "shadow/nine_slice.h"
#include "shadow/stream_image.h"
#include "test_canvas.h"

namespace {

// A source pixel's coordinates, decoded from a destination pixel.
struct Source {
    int x, y;
};

// The image pixel a destination pixel came from (the pictures carry their coordinates); -1 when empty.
Source From(const gfx::probe::Picture& p, int x, int y) {
    // Alpha is checked first, so an uncovered pixel is never taken as coming from (0,0), which a
    // covered corner pixel also decodes to.
    if (p.Alpha(x, y) == 0) return {-1, -1};
    return {p.Red(x, y), p.Green(x, y)};
}

// DrawNineSlice writes the slices it settled on back through its parameter. Returning the local
// copy lets tests check them.
SliceRect Draw(TestCanvas& canvas, StreamImage& image, int x, int y, float w, float h, SliceRect slices, bool keep) {
    DrawNineSlice(canvas.graphics, image.GetHandle(), x, y, w, h, slices, keep);
    return slices;
}

}  // namespace

TEST(NineSlice, CornerSizeFollowsTheImageSize) {
    struct Case {
        int width, height, corner;
    } cases[] = {{100, 100, 20}, {81, 81, 20}, {80, 100, 10}, {100, 80, 10}, {51, 51, 10}, {50, 200, 5}, {100, 50, 5}};
    for (const Case& c : cases) {
        TestCanvas canvas(120, 220);
        StreamImage image;
        ASSERT_EQ(image.LoadFromBytes(CoordinateBmp(c.width, c.height)), 1);
        // With keep false, the {1, 2, 3, 4} passed in is replaced by the derived slices.
        const SliceRect slices = Draw(canvas, image, 0, 0, 120, 220, {1, 2, 3, 4}, false);
        EXPECT_EQ(slices, (SliceRect{c.corner, c.corner, c.width - c.corner, c.height - c.corner}))
            << c.width << "x" << c.height;
    }
}

TEST(NineSlice, NoImageGivesFivePixelSlicesAndDrawsNothing) {
    TestCanvas canvas(30, 30);
    const SliceRect slices = [&] {
        SliceRect s{7, 7, 7, 7};
        // Without an image the slices are still overwritten, whatever went in.
        DrawNineSlice(canvas.graphics, nullptr, 0, 0, 30, 30, s, false);
        return s;
    }();
    EXPECT_EQ(slices, (SliceRect{5, 5, -5, -5}));
    for (std::uint32_t pixel : canvas.Pixels().pixels) ASSERT_EQ(pixel, 0u);
}

TEST(NineSlice, PiecesLandInTheirPlaces) {
    struct Case {
        const char* name;
        SliceRect slices;
        bool keep;
        int corner;  // the corner size the pieces then have
    } cases[] = {{"derived", {0, 0, 0, 0}, false, 20}, {"kept", {10, 10, 90, 90}, true, 10}};
    const int W = 170, H = 130;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCanvas canvas(W, H);
        StreamImage image;
        ASSERT_EQ(image.LoadFromBytes(CoordinateBmp(100, 100)), 1);
        const SliceRect used = Draw(canvas, image, 0, 0, W, H, c.slices, c.keep);
        if (c.keep) {
            // Only in the kept case are the used slices known in advance.
            EXPECT_EQ(used, c.slices);
        }
        const int k = c.corner;
        const gfx::probe::Picture p = canvas.Pixels();
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const Source s = From(p, x, y);
                // Every destination pixel must be covered by some piece.
                ASSERT_GE(s.x, 0) << "uncovered " << x << "," << y;
                // Columns: left band unscaled, right band unscaled and flush right, centre stretched.
                if (x < k) {
                    ASSERT_EQ(s.x, x) << x << "," << y;
                } else if (x >= W - k) {
                    // For example, with k = 10 and W = 170, x = 160 maps to image column 90 and x
                    // = 169 maps to column 99.
                    ASSERT_EQ(s.x, 100 - k + (x - (W - k))) << x << "," << y;
                } else {
                    ASSERT_TRUE(s.x >= k && s.x < 100 - k) << x << "," << y << " from " << s.x;
                }
                // Rows likewise: the bottom band takes the image's last k rows, directly below the middle.
                if (y < k) {
                    ASSERT_EQ(s.y, y) << x << "," << y;
                } else if (y >= H - k) {
                    ASSERT_EQ(s.y, 100 - k + (y - (H - k))) << x << "," << y;
                } else {
                    ASSERT_TRUE(s.y >= k && s.y < 100 - k) << x << "," << y << " from " << s.y;
                }
            }
        }
        // The stretched pieces run through their whole source span in order.
        EXPECT_EQ(From(p, k, 0).x, k);
        // With k = 20, source columns 20 to 79 are stretched over destination columns 20 to 149,
        // so column 149 must come from 79.
        EXPECT_EQ(From(p, W - k - 1, 0).x, 100 - k - 1);
        // Source columns never go backwards across the stretched centre.
        for (int x = k + 1; x < W - k; ++x) ASSERT_GE(From(p, x, 0).x, From(p, x - 1, 0).x);
    }
}

TEST(NineSlice, ImageSizedDestinationIsTheImageItself) {
    TestCanvas canvas(100, 100);
    StreamImage image;
    ASSERT_EQ(image.LoadFromBytes(CoordinateBmp(100, 100)), 1);
    // The destination is the image's own size, so nothing is stretched. The empty slices with keep
    // false are derived.
    Draw(canvas, image, 0, 0, 100, 100, {}, false);
    const gfx::probe::Picture p = canvas.Pixels();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Source s = From(p, x, y);
            ASSERT_TRUE(s.x == x && s.y == y) << x << "," << y;
        }
}

TEST(NineSlice, OffsetDestinationMovesAllPiecesTogether) {
    StreamImage image;
    TestCanvas atOrigin(150, 120);
    TestCanvas shifted(150 + 7, 120 + 5);
    ASSERT_EQ(image.LoadFromBytes(CoordinateBmp(100, 100)), 1);
    Draw(atOrigin, image, 0, 0, 150, 120, {}, false);
    // The shifted canvas must equal the first one moved by (7,5), with zeros in the strips the
    // draw does not reach.
    Draw(shifted, image, 7, 5, 150, 120, {}, false);
    const gfx::probe::Picture a = atOrigin.Pixels();
    const gfx::probe::Picture b = shifted.Pixels();
    for (int y = 0; y < 120 + 5; ++y)
        for (int x = 0; x < 150 + 7; ++x) {
            const std::uint32_t expected = (x >= 7 && y >= 5) ? a.At(x - 7, y - 5) : 0u;
            ASSERT_EQ(b.At(x, y), expected) << x << "," << y;
        }
}
