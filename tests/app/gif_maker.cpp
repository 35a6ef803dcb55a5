#include "gif_maker.h"

#include <algorithm>
#include <cstdint>

namespace gifmaker {
namespace {

constexpr int kClear = 4;  // with a minimum code size of 2: colours 0 … 3, clear 4, end 5
constexpr int kEnd = 5;

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

class CodeWriter {
public:
    void Put(int code, int size) {
        bits_ |= static_cast<std::uint64_t>(code) << count_;
        count_ += size;
        while (count_ >= 8) {
            data_ += static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // The codes as sub-blocks of at most 255 bytes, ended by the empty block.
    std::string Blocks() {
        if (count_ > 0) Put(0, 8 - count_);
        std::string out;
        for (std::size_t at = 0; at < data_.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data_.size() - at);
            out += static_cast<char>(n);
            out.append(data_, at, n);
        }
        return out + '\0';
    }

private:
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::string data_;
};

}  // namespace

GifMaker::GifMaker(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {
    bytes_ = "GIF89a";
    Put16(bytes_, width_);
    Put16(bytes_, height_);
    bytes_ += std::string("\xF1\x00\x00", 3);  // a global table of four colours
    bytes_ += std::string("\xE0\x30\x30" "\x20\x60\xD0" "\xF0\xC0\x20" "\x30\xB0\x50", 12);
    bytes_ += "\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01";
    bytes_ += std::string("\x00\x00\x00", 3);
}

GifMaker& GifMaker::Add(const SolidFrame& f, std::size_t times) {
    std::string frame = "\x21\xF9\x04\x04";  // keep the frame in place
    Put16(frame, f.delayCentiseconds);
    frame += std::string("\x00\x00\x2C", 3);
    Put16(frame, f.left);
    Put16(frame, f.top);
    Put16(frame, f.width);
    Put16(frame, f.height);
    frame += std::string("\x00\x02", 2);
    const std::size_t dataAt = frame.size();
    frame += Compressed(static_cast<long long>(f.width) * f.height, f.colour & 3);
    bytes_.reserve(bytes_.size() + frame.size() * times + 1);
    for (std::size_t i = 0; i < times; ++i) {
        frameData_.push_back(bytes_.size() + dataAt);
        bytes_ += frame;
    }
    return *this;
}

GifMaker& GifMaker::AddCycle(int n, int firstColour, int delayCentiseconds) {
    for (int i = 0; i < n; ++i) Add({0, 0, width_, height_, (firstColour + i) & 3, delayCentiseconds});
    return *this;
}

std::size_t GifMaker::FrameDataOffset(std::size_t frame) const { return frameData_.at(frame); }

// LZW over a run of one colour, code for code what a greedy encoder writes that clears its table when it
// is full. On one colour the table's strings are the colour repeated 2, 3, 4 … times, so the encoder can
// step from code to code rather than from pixel to pixel.
const std::string& GifMaker::Compressed(long long pixels, int colour) {
    std::string& known = compressed_[{pixels, colour}];
    if (!known.empty()) return known;
    CodeWriter out;
    int size = 3;
    int last = kEnd;             // the last code in the table
    int longest = colour;        // the code of the longest string in the table, and its length
    long long longestLength = 1;
    out.Put(kClear, size);
    for (long long left = pixels; left > 0;) {
        const long long take = std::min(left, longestLength);
        const int code = take == longestLength ? longest : take == 1 ? colour : kEnd + 1 + static_cast<int>(take - 2);
        out.Put(code, size);
        left -= take;
        if (left == 0) break;
        ++last;  // the string just written and one pixel more
        longest = last;
        longestLength = take + 1;
        if (last >= (1 << size)) ++size;
        if (last == 4095) {
            out.Put(kClear, size);
            size = 3;
            last = kEnd;
            longest = colour;
            longestLength = 1;
        }
    }
    out.Put(kClear, size);
    out.Put(kEnd, 3);
    known = out.Blocks();
    return known;
}

}  // namespace gifmaker
