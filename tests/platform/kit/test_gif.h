#pragma once
// GIFs for tests of four colours, written with the shared GIF writer: frames of colour indexes 0..3, each
// with its delay, its rectangle, its disposal and an optional transparent colour, looping forever.
#include <cstdint>
#include <vector>

#include "gif_writer.h"

namespace testgif {

using Rgb = gifwriter::Rgb;

struct Frame {
    std::vector<std::uint8_t> pixels;  // palette indexes 0..3, row by row
    int delayCentiseconds = 10;
    int left = 0, top = 0, width = 0, height = 0;  // a width of 0: the whole picture
    int disposal = 1;                               // 0 none, 1 keep, 2 restore the background, 3 restore the previous
    int transparent = -1;                           // the index drawn transparent, if any
};

inline std::vector<std::uint8_t> Write(int width, int height, const Rgb (&palette)[4],
                                       const std::vector<Frame>& frames) {
    gifwriter::GifWriter gif(width, height, {palette[0], palette[1], palette[2], palette[3]});
    for (const Frame& frame : frames) {
        gifwriter::FrameHeader header;
        if (frame.width != 0) {
            header.left = frame.left;
            header.top = frame.top;
            header.width = frame.width;
            header.height = frame.height;
        }
        header.delayCentiseconds = frame.delayCentiseconds;
        header.disposal = frame.disposal;
        header.transparent = frame.transparent;
        std::vector<std::uint8_t> indexes = frame.pixels;
        for (std::uint8_t& index : indexes) index &= 3;
        gif.Frame(header, indexes);
    }
    return gif.Buffer();
}

// Two frames of one colour each, w × h, 30 ms apart.
inline std::vector<std::uint8_t> TwoFrames(int width, int height) {
    const Rgb palette[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
    const auto n = static_cast<std::size_t>(width * height);
    return Write(width, height, palette, {{std::vector<std::uint8_t>(n, 0), 3}, {std::vector<std::uint8_t>(n, 1), 3}});
}

}  // namespace testgif
