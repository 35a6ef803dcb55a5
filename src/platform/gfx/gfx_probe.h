#pragma once
// What tests may see and steer of the graphics layer: calls counted, objects alive, faults injected,
// surface pixels and the last picture each layered window was given.
#include <cstdint>
#include <vector>

#include "platform/gfx/gdi.h"

namespace gfx::probe {

// Operations that can be made to fail once.
enum class Fault { GlobalAlloc, CreateStream, GlobalLock, DecodeImage };
void FailNext(Fault fault);

struct CallCounts {
    int startup = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int disposeImage = 0;
    int streamRelease = 0;
    int globalFree = 0;
    int drawImage = 0;
    int drawPath = 0;
};
CallCounts Calls();

// Objects currently allocated.
struct LiveCounts {
    int blocks = 0;
    int streams = 0;
    int images = 0;
    int contexts = 0;
    int gdiObjects = 0;
    int graphics = 0;
    int pens = 0;
    int paths = 0;
    int brushes = 0;
};
LiveCounts Live();

// ARGB pixels (premultiplied unless said otherwise), rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    int Red(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    int Green(int x, int y) const { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
    int Blue(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
};

// Decodes picture file bytes into straight (not premultiplied) ARGB pixels; empty when they are no picture.
Picture DecodeStraight(const std::vector<std::uint8_t>& bytes);

// The pixels of a surface made by CreateDIBSection; empty for no surface.
Picture SurfacePixels(HBITMAP surface);

// While recording, every layered update keeps a copy of its picture for LastLayeredPicture.
void RecordLayeredPictures(bool on);
Picture LastLayeredPicture(wm::HWND window);  // empty when none was recorded
int LayeredUpdates(wm::HWND window);          // updates recorded for the window

}  // namespace gfx::probe
