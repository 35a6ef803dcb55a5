// The shadow window's picture, byte for byte, for a table of surfaces, colours and sizes, rendered one
// after another into one window (so every render reuses what the one before left behind). Rings are
// compared with the plain drawing of one anti-aliased rounded outline per ring, clipped to the band; a few
// of them and the artworks with checksums of their pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_probe.h"
#include "shadow/shadow_attach.h"
#include "shadow/shadow_props.h"
#include "shadow/shadow_render.h"
#include "test_canvas.h"
#include "test_windows.h"

using gfx::probe::Picture;
using namespace shadowtest;

namespace {

// One rounded outline of radius 4 per pixel of size, outermost and faintest first, each drawn whole with
// an anti-aliased pen of width 1, with the host's area clipped out.
Picture PlainRings(int width, int height, std::int32_t colour, std::int32_t size) {
    using namespace gfx;
    TestCanvas canvas(width, height);
    const std::int32_t step = size <= 0 ? 0 : static_cast<std::int32_t>((size <= 8 ? 100.0 : 150.0) / size);
    const HRGN region = CreateRectRgn(size, size, width - size, height - size);
    GdipSetClipHrgn(canvas.graphics, region, CombineModeXor);
    GdipSetSmoothingMode(canvas.graphics, SmoothingModeAntiAlias);
    for (std::int32_t i = 1; i <= size; ++i) {
        GpPen* pen = nullptr;
        GdipCreatePen1(ColorToArgb(colour, step * i), 1.0f, UnitPixel, &pen);
        GpPath* path = RoundRectPath(static_cast<float>(i - 1), static_cast<float>(i - 1),
                                     static_cast<float>(double(width) - 2.0 * i + 1),
                                     static_cast<float>(double(height) - 2.0 * i + 1), 4);
        GdipDrawPath(canvas.graphics, pen, path);
        GdipDeletePath(path);
        GdipDeletePen(pen);
    }
    GdipResetClip(canvas.graphics);
    DeleteObject(region);
    return canvas.Pixels();
}

std::uint64_t Checksum(const Picture& p) {
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    add(static_cast<std::uint32_t>(p.width));
    add(static_cast<std::uint32_t>(p.height));
    for (std::uint32_t pixel : p.pixels) add(pixel);
    return hash;
}

// The first pixel where two pictures differ, for the failure message.
std::string FirstDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) +
               "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                char text[80];
                std::snprintf(text, sizeof text, "(%d,%d): %08x against %08x", x, y, a.At(x, y), b.At(x, y));
                return text;
            }
    return "none";
}

class ShadowPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShadowSuite(); }
    static void TearDownTestSuite() { EndShadowSuite(); }
    void SetUp() override {
        host = CreateHost(100, 100, 50, 50, false);
        shadow = GetShadowWindow(host);
    }
    void TearDown() override {
        wm::DestroyWindow(host);
        gfxtest::ProcessEvents();
    }

    Picture Render(int width, int height, std::int32_t colour, std::int32_t size) {
        wm::SetPropA(shadow, kShadowColorProp, static_cast<std::uintptr_t>(colour));
        wm::SetPropA(shadow, kShadowSizeProp, static_cast<std::uintptr_t>(size));
        RenderShadow(host, width, height);
        return gfx::probe::LastLayeredPicture(shadow);
    }

    wm::HWND host = 0;
    wm::HWND shadow = 0;
};

}  // namespace

TEST_F(ShadowPixels, RingsAreTheWholeOutlinesDrawnOneByOne) {
    struct Surface {
        int width, height;
    };
    // Tiny, odd, thin, just around where the corners of the band meet, and the program's own.
    const Surface surfaces[] = {{1054, 693}, {1, 1},   {2, 3},    {5, 4},   {9, 9},     {13, 11},  {16, 17},
                                {17, 16},    {18, 19}, {23, 21},  {24, 24}, {26, 25},   {40, 30},  {101, 77},
                                {640, 9},    {7, 480}, {404, 33}, {33, 22}, {1055, 694}, {1054, 693}};
    const std::int32_t sizes[] = {2, 1, 0, -3, 3, 4, 5, 7, 8, 9, 10, 12, 20, 40, 100, 151};
    const std::int32_t colours[] = {0, 0x2040FF, static_cast<std::int32_t>(0xAB123456u), 0xFFFFFF};
    for (const Surface& s : surfaces)
        for (std::int32_t size : sizes)
            for (std::int32_t colour : colours) {
                // In black these two sizes are the artworks, whose checksums the next test holds.
                if ((size == 5 || size == 10) && colour == 0) continue;
                // Every size and colour on the small surfaces; on the large ones a few.
                if (s.width * s.height > 100000 && size > 9 && colour != 0x2040FF) continue;
                const Picture p = Render(s.width, s.height, colour, size);
                const Picture plain = PlainRings(s.width, s.height, colour, size);
                ASSERT_TRUE(p.pixels == plain.pixels && p.width == plain.width)
                    << s.width << "x" << s.height << " size " << size << " colour " << std::hex << colour
                    << ": first difference " << FirstDifference(p, plain);
            }
}

TEST_F(ShadowPixels, PicturesKeepTheirChecksums) {
    struct Case {
        int width, height;
        std::int32_t colour, size;
        std::uint64_t checksum;
    } cases[] = {
        {1054, 693, 0, 2, 0xe9d502d8e7072d9f},        {1054, 693, 0x2040FF, 9, 0xc6c71a6639ccbbd9},
        {40, 30, 0xFFFFFF, 3, 0xb3867bd446b1fd1b},     {17, 16, 0, 2, 0xfec9485eeed407d7},
        {101, 77, 0xFFFFFF, 20, 0x38828159633a045d},   {640, 9, 0x2040FF, 1, 0x78ad9bf4ce649a96},
        {1054, 693, 0, 10, 0xa61ff0e0cf82a3e5},       {1054, 693, 0, 5, 0x6ff95bdb170b03dc},
        {30, 30, 0, 10, 0xd112898b43f6ac03},          {20, 20, 0, 5, 0x7f47af5de8c1cef5},
        {41, 40, 0, 10, 0x0599e672f4c2b26d},          {11, 9, 0, 5, 0x8639200f7306d41a},
        {7, 7, 0, 10, 0x71165062e03000fb},            {300, 200, 0, 5, 0x5c1d3f194aa1fa26},
        {1, 1, 0, 10, 0x7e1ef442cd317605},            {1055, 694, 0, 10, 0x0be388671ba89a6b},
    };
    for (const Case& c : cases) {
        const Picture p = Render(c.width, c.height, c.colour, c.size);
        ASSERT_EQ(p.width, c.width);
        EXPECT_EQ(Checksum(p), c.checksum) << c.width << "x" << c.height << " size " << c.size << " 0x" << std::hex
                                           << Checksum(p);
    }
    // A ring shadow after an artwork one starts from a clear surface again.
    const Picture rings = Render(1054, 693, 0x2040FF, 2);
    EXPECT_TRUE(rings.pixels == PlainRings(1054, 693, 0x2040FF, 2).pixels);
}
