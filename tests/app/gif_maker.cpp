#include "gif_maker.h"

#include <algorithm>

namespace gifmaker {
namespace {

constexpr int kClear = 4;  // with a minimum code size of 2: colours 0 … 3, clear 4, end 5
constexpr int kEnd = 5;

const std::vector<gifwriter::Rgb> kColours = {{0xE0, 0x30, 0x30}, {0x20, 0x60, 0xD0}, {0xF0, 0xC0, 0x20}, {0x30, 0xB0, 0x50}};

gifwriter::FrameHeader HeaderOf(const SolidFrame& f) {
    gifwriter::FrameHeader header;
    header.left = f.left;
    header.top = f.top;
    header.width = f.width;
    header.height = f.height;
    header.delayCentiseconds = f.delayCentiseconds;
    header.disposal = 1;  // keep the frame in place
    return header;
}

}  // namespace

GifMaker::GifMaker(int screenWidth, int screenHeight) : gif_(screenWidth, screenHeight, kColours) {}

GifMaker& GifMaker::Add(const SolidFrame& f, std::size_t times) {
    const std::string& data = Compressed(static_cast<long long>(f.width) * f.height, f.colour & 3);
    for (std::size_t i = 0; i < times; ++i) gif_.FrameData(HeaderOf(f), data);
    return *this;
}

GifMaker& GifMaker::AddCycle(int n, int firstColour, int delayCentiseconds) {
    for (int i = 0; i < n; ++i) Add({0, 0, gif_.Width(), gif_.Height(), (firstColour + i) & 3, delayCentiseconds});
    return *this;
}

GifMaker& GifMaker::AddCodes(const SolidFrame& f, const std::vector<int>& codes) {
    gif_.FrameCodes(HeaderOf(f), 2, codes);
    return *this;
}

// LZW over a run of one colour, code for code what a greedy encoder writes that clears its table when it
// is full. On one colour the table's strings are the colour repeated 2, 3, 4 … times, so the encoder can
// step from code to code rather than from pixel to pixel.
const std::string& GifMaker::Compressed(long long pixels, int colour) {
    std::string& known = compressed_[{pixels, colour}];
    if (!known.empty()) return known;
    std::vector<int> codes{kClear};
    int last = kEnd;             // the last code in the table
    int longest = colour;        // the code of the longest string in the table, and its length
    long long longestLength = 1;
    for (long long left = pixels; left > 0;) {
        const long long take = std::min(left, longestLength);
        codes.push_back(take == longestLength ? longest : take == 1 ? colour : kEnd + 1 + static_cast<int>(take - 2));
        left -= take;
        if (left == 0) break;
        ++last;  // the string just written and one pixel more
        longest = last;
        longestLength = take + 1;
        if (last == 4095) {
            codes.push_back(kClear);
            last = kEnd;
            longest = colour;
            longestLength = 1;
        }
    }
    codes.push_back(kClear);
    codes.push_back(kEnd);
    known = gifwriter::PackCodes(2, codes);
    return known;
}

std::vector<int> OverrunningCodes(std::size_t count) {
    std::vector<int> codes{kClear, 0};
    for (int code = kEnd + 1; code <= 4095 && codes.size() < count; ++code) codes.push_back(code);
    codes.resize(std::max(codes.size(), count), 4095);
    return codes;
}

}  // namespace gifmaker
