// Makes the two built-in shadow artworks and writes them as a C++ source of byte buffers.
//
// Each artwork is a 100 x 100 RGBA PNG: a black ring along the four edges, fully transparent inside.
// Along every edge, away from the corners, each line across the ring carries the ring's alpha profile.
// Towards a corner the ring fades as the corner of a blurred rectangle does: a pixel's alpha is the product
// of a horizontal and a vertical weight, divided by a constant per corner that puts the corner square's
// innermost pixel at the wanted alpha. The weight of a position across the ring is its profile value; past
// the ring it ramps up to the constant, where the profile is reached unchanged.
//
// Usage: shadow_art_gen <output.cpp> [folder for the PNG files]
#include <QImage>

#include <vector>

#include "embedded_pictures.h"

namespace {

constexpr int kSide = 100;

struct Art {
    const char* name;
    std::vector<int> nearSide;  // left and top: alpha from the outer edge inwards
    std::vector<int> farSide;   // right and bottom
    int fullFrom;               // first pixel along an edge that carries the whole profile
    int cornerInner;            // alpha of the innermost pixel of each corner square
};

// The weight of a pixel at distance d from one side, in a corner whose constant is m.
int Weight(const std::vector<int>& profile, int d, int m, int fullFrom) {
    const int ring = static_cast<int>(profile.size());
    if (d < ring) return profile[d];
    if (d >= fullFrom) return m;
    const int start = profile[ring - 1];
    const int steps = fullFrom - (ring - 1);
    return start + ((m - start) * (d - (ring - 1)) + steps / 2) / steps;
}

QImage Draw(const Art& art) {
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    const int ring = static_cast<int>(art.nearSide.size());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool right = x >= kSide / 2;
            const bool bottom = y >= kSide / 2;
            const int dx = right ? kSide - 1 - x : x;
            const int dy = bottom ? kSide - 1 - y : y;
            const std::vector<int>& across = right ? art.farSide : art.nearSide;  // for dx
            const std::vector<int>& down = bottom ? art.farSide : art.nearSide;   // for dy
            int alpha = 0;
            if (dx < ring || dy < ring) {
                const int m = across[ring - 1] * down[ring - 1] / art.cornerInner;
                alpha = Weight(across, dx, m, art.fullFrom) * Weight(down, dy, m, art.fullFrom) / m;
            }
            image.setPixel(x, y, alpha > 0 ? qRgba(0, 0, 0, alpha) : qRgba(255, 255, 255, 0));
        }
    }
    return image;
}


}  // namespace

int main(int argc, char** argv) {
    const Art arts[] = {
        {"ShadowArtSmallPng", {15, 31, 53, 79, 111}, {15, 31, 53, 79, 111}, 11, 50},
        {"ShadowArtLargePng", {11, 19, 28, 40, 53, 68, 85, 105, 122, 137}, {11, 19, 28, 40, 53, 68, 85, 105, 122, 124},
         19, 91},
    };
    std::vector<NamedPicture> pictures;
    for (const Art& art : arts) pictures.push_back({art.name, Draw(art)});
    return WriteEmbeddedPictures(argc, argv, "shadow/shadow_art.h", pictures);
}
