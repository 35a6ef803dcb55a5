#pragma once
// A zeroed 32-bit surface in a memory context with a graphics object on it, and small pictures to draw.
#include <cstdint>

#include "base/text.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"

class TestCanvas {
public:
    TestCanvas(int width, int height);
    ~TestCanvas();
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    gfx::probe::Picture Pixels() const { return gfx::probe::SurfacePixels(surface); }

    gfx::HDC dc = 0;
    gfx::HBITMAP surface = 0;
    gfx::HGDIOBJ previous = 0;
    gfx::GpGraphics* graphics = nullptr;
};

// An opaque 24-bit BMP whose pixel (x, y) has red x, green y and blue 77.
ByteBuffer CoordinateBmp(int width, int height);
