#pragma once
// A tiny GIF writer for tests: frames of up to four colours, each with its delay, its rectangle, its
// disposal and an optional transparent colour, looping forever.
#include <cstdint>
#include <string>
#include <vector>

namespace testgif {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Frame {
    std::vector<std::uint8_t> pixels;  // palette indexes 0..3, row by row
    int delayCentiseconds = 10;
    int left = 0, top = 0, width = 0, height = 0;  // a width of 0: the whole picture
    int disposal = 1;                               // 0 none, 1 keep, 2 restore the background, 3 restore the previous
    int transparent = -1;                           // the index drawn transparent, if any
};

inline std::vector<std::uint8_t> Write(int width, int height, const Rgb (&palette)[4],
                                       const std::vector<Frame>& frames) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    };
    auto put16 = [&](int v) { put({v & 0xFF, (v >> 8) & 0xFF}); };
    for (char c : std::string("GIF89a")) out.push_back(static_cast<std::uint8_t>(c));
    put16(width);
    put16(height);
    put({0xF1, 0, 0});  // global table of 4 colours
    for (const Rgb& c : palette) put({c.r, c.g, c.b});
    put({0x21, 0xFF, 0x0B});
    for (char c : std::string("NETSCAPE2.0")) out.push_back(static_cast<std::uint8_t>(c));
    put({0x03, 0x01, 0x00, 0x00, 0x00});
    for (const Frame& frame : frames) {
        const bool whole = frame.width == 0;
        put({0x21, 0xF9, 0x04, (frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)});
        put16(frame.delayCentiseconds);
        put({frame.transparent >= 0 ? frame.transparent : 0, 0x00});
        put({0x2C});
        put16(whole ? 0 : frame.left);
        put16(whole ? 0 : frame.top);
        put16(whole ? width : frame.width);
        put16(whole ? height : frame.height);
        put({0x00, 0x02});
        // 3-bit codes; a clear code before every two pixels keeps the code size from growing.
        std::vector<std::uint8_t> data;
        std::uint32_t bits = 0;
        int count = 0;
        auto code = [&](int c) {
            bits |= static_cast<std::uint32_t>(c) << count;
            count += 3;
            while (count >= 8) {
                data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
                bits >>= 8;
                count -= 8;
            }
        };
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            if (i % 2 == 0) code(4);
            code(frame.pixels[i] & 3);
        }
        code(5);
        if (count > 0) data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// Two frames of one colour each, w × h, 30 ms apart.
inline std::vector<std::uint8_t> TwoFrames(int width, int height) {
    const Rgb palette[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
    const auto n = static_cast<std::size_t>(width * height);
    return Write(width, height, palette, {{std::vector<std::uint8_t>(n, 0), 3}, {std::vector<std::uint8_t>(n, 1), 3}});
}

}  // namespace testgif
