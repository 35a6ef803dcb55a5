// The built-in artworks: PNG form, size, ring profiles, corner fades and transparent centres.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"
#include "shadow/stream_image.h"

namespace {

struct Artwork {
    const char* name;
    const ByteBuffer* png;
    std::vector<int> nearSide;  // left and top, from the outer edge inwards
    std::vector<int> farSide;   // right and bottom
    int fullFrom, fullTo;       // along each edge, the pixels that carry the whole profile
    int cornerInner;
};

const Artwork kArtworks[] = {
    {"small", &ShadowArtSmallPng, {15, 31, 53, 79, 111}, {15, 31, 53, 79, 111}, 11, 88, 50},
    {"large", &ShadowArtLargePng, {11, 19, 28, 40, 53, 68, 85, 105, 122, 137},
     {11, 19, 28, 40, 53, 68, 85, 105, 122, 124}, 19, 80, 91},
};

std::uint32_t Be32(const ByteBuffer& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

}  // namespace

TEST(ShadowArt, IsA100By100RgbaPngNotInterlaced) {
    for (const Artwork& art : kArtworks) {
        const ByteBuffer& png = *art.png;
        ASSERT_GT(png.size(), 33u) << art.name;
        const ByteBuffer signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_EQ(ByteBuffer(png.begin(), png.begin() + 8), signature) << art.name;
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << art.name;
        EXPECT_EQ(Be32(png, 16), 100u) << art.name;
        EXPECT_EQ(Be32(png, 20), 100u) << art.name;
        EXPECT_EQ(png[24], 8) << art.name;   // bits per channel
        EXPECT_EQ(png[25], 6) << art.name;   // RGBA
        EXPECT_EQ(png[28], 0) << art.name;   // not interlaced

        StartGdiplus();
        StreamImage image;
        EXPECT_EQ(image.LoadFromBytes(png), 1) << art.name;
        EXPECT_EQ(image.GetWidth(), 100);
        EXPECT_EQ(image.GetHeight(), 100);
    }
}

TEST(ShadowArt, RingProfilesCornersAndCentre) {
    for (const Artwork& art : kArtworks) {
        SCOPED_TRACE(art.name);
        const gfx::probe::Picture p = gfx::probe::DecodeStraight(*art.png);
        ASSERT_EQ(p.width, 100);
        ASSERT_EQ(p.height, 100);
        const int ring = static_cast<int>(art.nearSide.size());

        // Every visible pixel is black; every other one is white with alpha 0.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(p.At(x, y) & 0xFFFFFFu, p.Alpha(x, y) ? 0u : 0xFFFFFFu) << x << "," << y;

        // Each line across the ring carries the profile, on all four sides.
        for (int along = art.fullFrom; along <= art.fullTo; ++along) {
            for (int d = 0; d < ring; ++d) {
                ASSERT_EQ(p.Alpha(d, along), art.nearSide[d]) << "left " << along << " " << d;
                ASSERT_EQ(p.Alpha(along, d), art.nearSide[d]) << "top " << along << " " << d;
                ASSERT_EQ(p.Alpha(99 - d, along), art.farSide[d]) << "right " << along << " " << d;
                ASSERT_EQ(p.Alpha(along, 99 - d), art.farSide[d]) << "bottom " << along << " " << d;
            }
        }
        // Inside the ring nothing shows.
        for (int y = ring; y < 100 - ring; ++y)
            for (int x = ring; x < 100 - ring; ++x) ASSERT_EQ(p.Alpha(x, y), 0) << x << "," << y;

        // Corners fade to 0 at the corner point; each corner square's innermost pixel has the given alpha.
        const int in = ring - 1;
        const int corners[4][4] = {{0, 0, in, in}, {99, 0, 99 - in, in}, {0, 99, in, 99 - in}, {99, 99, 99 - in, 99 - in}};
        for (const auto& c : corners) {
            EXPECT_EQ(p.Alpha(c[0], c[1]), 0) << c[0] << "," << c[1];
            EXPECT_EQ(p.Alpha(c[2], c[3]), art.cornerInner) << c[2] << "," << c[3];
        }
        // Along an edge the fade only grows towards the full profile.
        for (int d = 0; d < ring; ++d)
            for (int along = 1; along <= art.fullFrom; ++along)
                EXPECT_GE(p.Alpha(along, d), p.Alpha(along - 1, d)) << along << " " << d;
    }
}
