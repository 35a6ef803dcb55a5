// Shadow rendering, read back pixel by pixel from the picture the shadow window was given.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"
#include "shadow/shadow_attach.h"
#include "shadow/shadow_props.h"
#include "shadow/shadow_render.h"
#include "test_canvas.h"
#include "test_windows.h"

using gfx::probe::Picture;
using namespace shadowtest;

namespace {

// The fixture for the render tests. StartShadowSuite and EndShadowSuite bracket the whole suite,
// so the two artwork objects and the recording of layered pictures are shared by every test.
// TearDown destroys each host a test created. `shadow` holds the shadow window of the most recent
// Render call.
class ShadowRender : public ::testing::Test {
protected:
    // Because the artwork objects live for the whole suite, a test that needs a fresh decode must
    // clear them first, as ArtworkThatFailsToDecodeIsTriedAgain does.
    static void SetUpTestSuite() { StartShadowSuite(); }
    static void TearDownTestSuite() { EndShadowSuite(); }
    void TearDown() override {
        // Every host made through Render is destroyed here, and the events this produces are
        // processed before the next test runs.
        for (wm::HWND host : hosts) wm::DestroyWindow(host);
        gfxtest::ProcessEvents();
    }

    // A host of w x h whose shadow window carries colour and size, rendered at the given surface size.
    Picture Render(int w, int h, std::int32_t colour, std::int32_t size) {
        // The host is created hidden at (100, 100). Only its size matters to the picture.
        const wm::HWND host = CreateHost(100, 100, w, h, false);
        hosts.push_back(host);
        // Colour and size are set directly as properties of the shadow window, and RenderShadow
        // reads them from there.
        shadow = GetShadowWindow(host);
        wm::SetPropA(shadow, kShadowColorProp, static_cast<std::uintptr_t>(colour));
        wm::SetPropA(shadow, kShadowSizeProp, static_cast<std::uintptr_t>(size));
        // The surface grows by size on every side. For example, 400 x 300 with size 2 asks for 404
        // x 304, which the first test checks.
        RenderShadow(host, w + 2 * size, h + 2 * size);
        // This reads back the last picture the probe recorded for the shadow window. Recording was
        // switched on by StartShadowSuite.
        return gfx::probe::LastLayeredPicture(shadow);
    }

    // A test may call Render several times, so every host is kept until TearDown.
    std::vector<wm::HWND> hosts;
    wm::HWND shadow = 0;
};

// Every pixel of the host's area (inset by size) is fully transparent.
void ExpectHostAreaClear(const Picture& p, int size) {
    // The whole 32-bit pixel must be 0, not only its alpha. For a 404-wide picture with size 2,
    // columns 2 to 401 are checked.
    for (int y = size; y < p.height - size; ++y)
        for (int x = size; x < p.width - size; ++x) ASSERT_EQ(p.At(x, y), 0u) << x << "," << y;
}

// The picture looks the same from each corner.
void ExpectMirrored(const Picture& p) {
    // Each alpha is compared with its left-right mirror and its top-bottom mirror. A difference of
    // 1 is allowed.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            ASSERT_LE(std::abs(p.Alpha(x, y) - p.Alpha(p.width - 1 - x, y)), 1) << x << "," << y;
            ASSERT_LE(std::abs(p.Alpha(x, y) - p.Alpha(x, p.height - 1 - y)), 1) << x << "," << y;
        }
}

}  // namespace

// Size 2 gives two rings: the outer ring at alpha 50 and the inner one at 100. Black premultiplied
// leaves the colour bytes at zero, so 50u << 24 is the whole expected pixel.
TEST_F(ShadowRender, ProgramShadowIsTwoBlackFramesWithRoundedCorners) {
    const Picture p = Render(400, 300, 0, 2);
    ASSERT_EQ(p.width, 404);
    ASSERT_EQ(p.height, 304);
    // The straight-edge checks stop 6 pixels short of each end (398 = 404 - 6), leaving the bends
    // to the corner checks below.
    for (int x = 6; x < 398; ++x) {
        for (int y : {0, 303}) ASSERT_EQ(p.At(x, y), 50u << 24) << x << "," << y;
        for (int y : {1, 302}) ASSERT_EQ(p.At(x, y), 100u << 24) << x << "," << y;
    }
    for (int y = 6; y < 298; ++y) {
        for (int x : {0, 403}) ASSERT_EQ(p.At(x, y), 50u << 24) << x << "," << y;
        for (int x : {1, 402}) ASSERT_EQ(p.At(x, y), 100u << 24) << x << "," << y;
    }
    ExpectHostAreaClear(p, 2);
    ExpectMirrored(p);

    // Radius 4: the corner pixel is left out and the frame bends away from it over four pixels.
    EXPECT_EQ(p.Alpha(0, 0), 0);
    EXPECT_LT(p.Alpha(0, 1), 25);
    EXPECT_LT(p.Alpha(1, 0), 25);
    EXPECT_GT(p.Alpha(1, 1), 0);
    EXPECT_LT(p.Alpha(1, 4), 100);
    // Only the top byte may be set anywhere in the picture.
    for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel & 0xFFFFFFu, 0u);  // black only
}

// For each size, ring i (counted from the outside) sits at inset i - 1 and carries alpha step * i.
// For example, size 3 gives alphas 33, 66 and 99 at insets 0, 1 and 2. Sizes 5 and 10 are listed
// here too: with this non-black colour they are drawn as rings, while the artwork test uses black.
TEST_F(ShadowRender, RingsCarryTheStepTableInTheirColour) {
    struct Case {
        std::int32_t size, step;
    } cases[] = {{1, 100}, {3, 33}, {5, 20}, {8, 12}, {9, 16}, {10, 15}};
    const std::int32_t colour = 0x2040FF;  // red 0xFF, green 0x40, blue 0x20
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Picture p = Render(120, 90, colour, c.size);
        ASSERT_EQ(p.width, 120 + 2 * c.size);
        for (int i = 1; i <= c.size; ++i) {
            const int alpha = c.step * i;
            const int inset = i - 1;
            // The midpoints of each side are sampled, well away from the rounded corners.
            const int midX = p.width / 2, midY = p.height / 2;
            EXPECT_EQ(p.Alpha(midX, inset), alpha) << "ring " << i;
            EXPECT_EQ(p.Alpha(inset, midY), alpha) << "ring " << i;
            EXPECT_EQ(p.Alpha(midX, p.height - 1 - inset), alpha) << "ring " << i;
            EXPECT_EQ(p.Alpha(p.width - 1 - inset, midY), alpha) << "ring " << i;
            // Premultiplied: each channel is its share of the alpha.
            EXPECT_NEAR(p.Red(midX, inset), 0xFF * alpha / 255.0, 1.0);
            EXPECT_NEAR(p.Green(midX, inset), 0x40 * alpha / 255.0, 1.0);
            EXPECT_NEAR(p.Blue(midX, inset), 0x20 * alpha / 255.0, 1.0);
        }
        ExpectHostAreaClear(p, c.size);
    }
}

// The 100 x 100 artwork is sliced at 20 pixels. Its corners are copied pixel for pixel, and every
// column or row between them repeats the artwork's middle line, at 50.
TEST_F(ShadowRender, ArtworksAreStretchedForSizeFiveAndTenInBlack) {
    for (int size : {5, 10}) {
        SCOPED_TRACE(size);
        // Size 5 uses the small artwork and size 10 the large one.
        const ByteBuffer& png = size == 5 ? ShadowArtSmallPng : ShadowArtLargePng;
        const Picture art = gfx::probe::DecodeStraight(png);
        const Picture p = Render(300, 200, 0, size);
        ASSERT_EQ(p.width, 300 + 2 * size);
        ASSERT_EQ(p.height, 200 + 2 * size);
        const int W = p.width, H = p.height;
        // Corners unscaled.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(p.Alpha(x, y), art.Alpha(x, y)) << x << "," << y;
                // The bottom-right 20 x 20 corner of the picture matches artwork pixels 80 to 99.
                ASSERT_EQ(p.Alpha(W - 20 + x, H - 20 + y), art.Alpha(80 + x, 80 + y)) << x << "," << y;
            }
        // Edges stretched: every line across keeps the artwork's profile.
        for (int x = 20; x < W - 20; ++x)
            for (int d = 0; d < 20; ++d) {
                // d is the distance from the outer edge. The bottom edge mirrors it, reading
                // artwork row 99 - d.
                ASSERT_EQ(p.Alpha(x, d), art.Alpha(50, d)) << x << "," << d;
                ASSERT_EQ(p.Alpha(x, H - 1 - d), art.Alpha(50, 99 - d)) << x << "," << d;
            }
        for (int y = 20; y < H - 20; ++y)
            for (int d = 0; d < 20; ++d) {
                ASSERT_EQ(p.Alpha(d, y), art.Alpha(d, 50)) << d << "," << y;
                ASSERT_EQ(p.Alpha(W - 1 - d, y), art.Alpha(99 - d, 50)) << d << "," << y;
            }
        ExpectHostAreaClear(p, size);
        for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel & 0xFFFFFFu, 0u);
    }
    // Each artwork was decoded once and is kept.
    gfx::GpImage* small = ShadowArtSmall->GetHandle();
    ASSERT_NE(small, nullptr);
    Render(50, 50, 0, 5);
    EXPECT_EQ(ShadowArtSmall->GetHandle(), small);
}

// The suite-shared large artwork is cleared so that this render has to decode it. The injected
// failure then makes that decode fail.
TEST_F(ShadowRender, ArtworkThatFailsToDecodeIsTriedAgain) {
    ShadowArtLarge->Clear();
    gfx::probe::FailNext(gfx::probe::Fault::DecodeImage);
    Picture p = Render(100, 100, 0, 10);
    ASSERT_EQ(p.width, 120);
    // After the failed decode the picture keeps its full size, 100 + 2 * 10 = 120, but every pixel
    // is zero, and no handle is kept.
    for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel, 0u);
    EXPECT_EQ(ShadowArtLarge->GetHandle(), nullptr);
    // The second render decodes again and the picture carries the artwork's pixels.
    p = Render(100, 100, 0, 10);
    EXPECT_NE(ShadowArtLarge->GetHandle(), nullptr);
    EXPECT_EQ(p.Alpha(0, 50), 11);
}

// Only the alpha bytes are checked. The surface is still sized by the given size in both cases.
TEST_F(ShadowRender, OtherShadesAreInvisible) {
    // Size 151 gives step 0; a missing size draws nothing.
    for (std::int32_t size : {151, 0}) {
        const Picture p = Render(40, 30, 0, size);
        ASSERT_EQ(p.width, 40 + 2 * size) << size;
        for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel >> 24, 0u) << size;
    }
}

TEST_F(ShadowRender, MissingSizesComeFromTheShadowWindow) {
    const wm::HWND host = CreateHost(100, 100, 60, 40, false);
    hosts.push_back(host);
    // Without a shadow window nothing is rendered.
    RenderShadow(host, 64, 44);
    // LayeredUpdates counts the updates made to this window, and none were made by the call above.
    const wm::HWND window = GetShadowWindow(host);
    EXPECT_EQ(gfx::probe::LayeredUpdates(window), 0);
    // Only a size property is set here, with no colour.
    wm::SetPropA(window, kShadowSizeProp, 2);
    wm::SetWindowPos(window, 0, 0, 0, 70, 50, wm::SWP_NOZORDER | wm::SWP_NOACTIVATE);
    // A zero width makes the picture take its size from the shadow window's own rectangle, 70 x
    // 50. The 44 passed as height is not used either.
    RenderShadow(host, 0, 44);
    Picture p = gfx::probe::LastLayeredPicture(window);
    EXPECT_EQ(p.width, 70);
    EXPECT_EQ(p.height, 50);
    // With both sizes omitted the window is rendered again, bringing the update count to 2.
    RenderShadow(host, std::nullopt, std::nullopt);
    EXPECT_EQ(gfx::probe::LayeredUpdates(window), 2);
}

// The warm-up renders leave the lasting objects in place, so the counts taken afterwards compare
// only what each render holds. The green renders run sizes 5 and 10 through the ring drawing, and
// the final black size-5 render goes through the artwork again.
TEST_F(ShadowRender, EveryRenderReleasesWhatItUsed) {
    Render(80, 60, 0, 2);  // warm up: the artworks and stock objects
    Render(80, 60, 0, 5);
    const gfx::probe::LiveCounts before = gfx::probe::Live();
    for (std::int32_t size : {2, 5, 10, 7}) Render(80, 60, 0x00FF00, size);
    Render(80, 60, 0, 5);
    const gfx::probe::LiveCounts after = gfx::probe::Live();
    EXPECT_EQ(after.contexts, before.contexts);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.graphics, before.graphics);
    EXPECT_EQ(after.pens, before.pens);
    EXPECT_EQ(after.paths, before.paths);
    EXPECT_EQ(after.images, before.images);
}

// The low three bytes are reversed into red, green and blue beneath the alpha. For example,
// 0x123456 with alpha 0x80 gives 0x80563412. An alpha of 511 gives 0xFF.
TEST(ColorToArgb, PutsRedGreenBlueUnderTheAlpha) {
    struct Case {
        std::int32_t colour, alpha;
        gfx::ARGB expected;
    } cases[] = {
        {0x00123456, 0x80, 0x80563412u},
        {static_cast<std::int32_t>(0xAB123456u), 0x80, 0x80563412u},  // the top byte is ignored
        {0x00123456, 0, 0x00563412u},
        {0x00123456, 511, 0xFF563412u},
        {0, 100, 0x64000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToArgb(c.colour, c.alpha), c.expected) << std::hex << c.colour;
}

TEST(RoundRectPath, RadiusDecidesTheCorners) {
    // This test is outside the fixture, so it starts GDI+ itself.
    StartGdiplus();
    auto draw = [](std::int32_t radius) {
        TestCanvas canvas(240, 240);
        gfx::GdipSetSmoothingMode(canvas.graphics, gfx::SmoothingModeAntiAlias);
        gfx::GpPen* pen = nullptr;
        gfx::GdipCreatePen1(0xFF000000u, 1, gfx::UnitPixel, &pen);
        // The rectangle is at (10, 10) with a width and height of 220, so its far corner pixel is
        // (230, 230).
        gfx::GpPath* path = RoundRectPath(10, 10, 220, 220, radius);
        gfx::GdipDrawPath(canvas.graphics, pen, path);
        // The path returned by RoundRectPath is deleted here by the caller, and so is the pen.
        gfx::GdipDeletePath(path);
        gfx::GdipDeletePen(pen);
        return canvas.Pixels();
    };
    // Both zero and negative radii draw plain square corners.
    for (std::int32_t radius : {0, -3}) {
        const Picture square = draw(radius);
        EXPECT_EQ(square.Alpha(10, 10), 255) << radius;
        EXPECT_EQ(square.Alpha(230, 230), 255) << radius;
    }
    const Picture four = draw(4);
    EXPECT_EQ(four.Alpha(10, 10), 0);
    EXPECT_EQ(four.Alpha(10, 15), 255);  // the straight edge starts where the 8 x 8 arc ends
    EXPECT_EQ(four.Alpha(15, 10), 255);
    EXPECT_LT(four.Alpha(10, 12), 255);
    const Picture hundred = draw(100);
    const Picture capped = draw(250);
    // A radius of 250 draws exactly the same pixels as a radius of 100.
    EXPECT_EQ(hundred.pixels, capped.pixels);
    EXPECT_EQ(hundred.Alpha(10, 110), 255);  // 200 x 200 arcs meet the edge at its middle
    EXPECT_EQ(hundred.Alpha(10, 60), 0);
}
