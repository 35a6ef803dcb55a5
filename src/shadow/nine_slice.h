#pragma once
// Nine-slice drawing: a centre rectangle cuts an image into a three-by-three grid; the corners keep their
// size, the edges stretch along their side and the centre both ways.
#include <cstdint>

#include "platform/gfx/gdiplus.h"

// The image's centre rectangle in image pixels: left and top are where the centre begins, right and
// bottom where the right and the bottom band begin.
struct SliceRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const SliceRect&, const SliceRect&) = default;
};

// Draws image into the destination rectangle. With keep false the centre rectangle is derived from the
// image size (corners of 20, 10 or 5 pixels) and written into slices; with keep true slices is used as given.
void DrawNineSlice(gfx::GpGraphics* graphics, gfx::GpImage* image, std::int32_t x, std::int32_t y, float width,
                   float height, SliceRect& slices, bool keep);
