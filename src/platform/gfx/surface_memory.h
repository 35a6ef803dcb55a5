#pragma once
// Pixel memory for 32-bit surfaces. The last block given back is kept and handed out again, zeroed, for a
// surface of about its size, so that a window repainted at one size reuses memory already mapped instead of
// taking fresh pages (and returning them) each time. Internal to src/platform/gfx; safe on any thread.
#include <cstddef>

namespace gfx::detail {

// A block of at least bytes, every byte 0; null when there is no memory.
void* TakeZeroedPixels(std::size_t bytes);
// Gives a block from TakeZeroedPixels back.
void GiveBackPixels(void* pixels);

}  // namespace gfx::detail
