#pragma once
// Pixel memory for 32-bit surfaces. A block remembers the region of its pixels that may have been drawn on;
// everything outside it is 0. The last block given back is kept a moment (a quarter second) and handed out
// again for a surface of about its size, with only that region cleared, so that a window repainted at one
// size neither takes fresh pages (and returns them) nor clears memory nobody wrote. A new block has room for
// a slightly larger surface, so that a window being resized keeps its blocks too. Internal to
// src/platform/gfx; safe on any thread.
#include <QImage>
#include <QRegion>
#include <cstddef>

namespace gfx::detail {

struct PixelBlock {
    uchar* pixels = nullptr;
    std::size_t capacity = 0;
    int bytesPerLine = 0;  // of the surface using the block
    QRegion drawn;         // in that surface's pixels; every other byte of the block is 0
};

// A block of at least height rows of bytesPerLine bytes, every byte 0; null when there is no memory.
PixelBlock* TakeZeroedPixels(int bytesPerLine, int height);
// Gives a block from TakeZeroedPixels back; an image cleanup function, info being the block.
void GiveBackPixels(void* block);

// A surface image on a block: where its pixels may be non-zero, and how to record a drawing on them.
// Once the image no longer uses the block (it was detached to a copy of its own), the whole image counts.
QRegion DrawnRegion(const QImage& image, const PixelBlock* block);
void MarkDrawn(const QImage& image, PixelBlock* block, const QRegion& region);

}  // namespace gfx::detail
