/*
 * Builds a benchmark GIF by filling one 8-bit colour-index buffer per frame and handing it to
 * gifwriter::GifWriter, whose Bytes() returns the finished file. The palette, the block's path and
 * the grain stream all depend on seed. The single pixel buffer is reused, and every frame
 * overwrites each of its indices.
 */
#include "animated_gif.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gif_writer.h"

namespace benchkit {

std::string AnimatedGif(int width, int height, int frames, int seed) {
    // Red rises with the index while blue falls; green is shifted by seed, e.g. seed 0, i = 10
    // gives {10, 30, 245}.
    std::vector<gifwriter::Rgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = {std::uint8_t(i), std::uint8_t((i * 3 + seed * 29) & 0xFF), std::uint8_t(255 - i)};
    gifwriter::GifWriter gif(width, height, colours);
    std::uint32_t grain = 0x9E3779B9u * static_cast<std::uint32_t>(seed + 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    const int block = std::max(8, height / 4);
    for (int f = 0; f < frames; ++f) {
        // The max(1, …) keeps the modulo from dividing by zero or a negative when the picture is
        // no wider than the block.
        const int bx = (f * width / std::max(frames, 1) + seed * 13) % std::max(1, width - block);
        const int by = (f * 5 + seed * 7) % std::max(1, height - block);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int value = (x * 160 / width + y * 64 / height + f * 6 + seed * 11) & 0xFF;
                if (x >= bx && x < bx + block && y >= by && y < by + block) value = (seed * 40 + f) & 0xFF;
                // Advanced once for every pixel, even where no grain lands, so the grain depends
                // only on seed and pixel order.
                grain = grain * 1664525u + 1013904223u;
                if ((grain >> 28) == 0) value ^= static_cast<int>((grain >> 20) & 0x0F);
                pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value);
            }
        }
        gifwriter::FrameHeader header;  // the whole picture, kept in place, 40 ms
        header.delayCentiseconds = 4;
        gif.Frame(header, pixels);
    }
    return gif.Bytes();
}

}  // namespace benchkit
