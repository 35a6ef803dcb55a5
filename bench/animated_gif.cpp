#include "animated_gif.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace benchkit {
namespace {

void Le16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Variable-width codes, least significant bit first, cut into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    void Put(unsigned code, int width) {
        bits_ |= static_cast<std::uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::string Finish() {
        if (count_ > 0) Byte(static_cast<char>(bits_ & 0xFF));
        if (!block_.empty()) Flush();
        out_ += '\0';
        return std::move(out_);
    }

private:
    void Byte(char b) {
        block_ += b;
        if (block_.size() == 255) Flush();
    }
    void Flush() {
        out_ += static_cast<char>(block_.size());
        out_ += block_;
        block_.clear();
    }
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::string block_, out_;
};

// LZW of 8-bit pixels; the table starts over when it is full.
std::string Compress(const std::vector<std::uint8_t>& pixels) {
    constexpr unsigned kClear = 256, kEnd = 257;
    std::vector<std::uint16_t> next(4096 * 256);  // next[code * 256 + pixel]: the longer run's code, 0 if none
    std::vector<unsigned> used;                   // the entries of next set since the table started
    CodeWriter writer;
    int width = 9;
    unsigned top = kEnd;  // the highest code in use
    writer.Put(kClear, width);
    unsigned run = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint8_t pixel = pixels[i];
        if (const std::uint16_t longer = next[run * 256 + pixel]) {
            run = longer;
            continue;
        }
        writer.Put(run, width);
        next[run * 256 + pixel] = static_cast<std::uint16_t>(++top);
        used.push_back(run * 256 + pixel);
        if (top >= (1u << width)) ++width;
        if (top == 4095) {
            writer.Put(kClear, width);
            for (unsigned entry : used) next[entry] = 0;
            used.clear();
            width = 9;
            top = kEnd;
        }
        run = pixel;
    }
    writer.Put(run, width);
    writer.Put(kEnd, width);
    std::string data(1, '\x08');  // the minimum code size
    return data + writer.Finish();
}

}  // namespace

std::string AnimatedGif(int width, int height, int frames, int seed) {
    std::string gif = "GIF89a";
    Le16(gif, width);
    Le16(gif, height);
    gif += '\xF7';  // a global table of 256 colours
    gif += '\0';
    gif += '\0';
    for (int i = 0; i < 256; ++i) {
        gif += static_cast<char>(i);
        gif += static_cast<char>((i * 3 + seed * 29) & 0xFF);
        gif += static_cast<char>(255 - i);
    }
    gif += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";  // loop for ever
    Le16(gif, 0);
    gif += '\0';
    std::uint32_t grain = 0x9E3779B9u * static_cast<std::uint32_t>(seed + 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    const int block = std::max(8, height / 4);
    for (int f = 0; f < frames; ++f) {
        const int bx = (f * width / std::max(frames, 1) + seed * 13) % std::max(1, width - block);
        const int by = (f * 5 + seed * 7) % std::max(1, height - block);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int value = (x * 160 / width + y * 64 / height + f * 6 + seed * 11) & 0xFF;
                if (x >= bx && x < bx + block && y >= by && y < by + block) value = (seed * 40 + f) & 0xFF;
                grain = grain * 1664525u + 1013904223u;
                if ((grain >> 28) == 0) value ^= static_cast<int>((grain >> 20) & 0x0F);
                pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value);
            }
        }
        gif += "\x21\xF9\x04\x04";  // disposal: keep; delay 40 ms; no transparency
        Le16(gif, 4);
        gif += '\0';
        gif += '\0';
        gif += ',';
        Le16(gif, 0);
        Le16(gif, 0);
        Le16(gif, width);
        Le16(gif, height);
        gif += '\0';
        gif += Compress(pixels);
    }
    gif += ';';
    return gif;
}

}  // namespace benchkit
