#pragma once
// A small GIF writer for tests and benchmarks: a logical screen with an optional global colour table,
// looping for ever, and frames given as colour indexes (LZW-compressed as a greedy encoder does) or as
// the LZW codes themselves, written at the widths a decoder reads them, for data no encoder would make.
#include <cstdint>
#include <string>
#include <vector>

namespace gifwriter {

struct Rgb {
    std::uint8_t r, g, b;
};

struct FrameHeader {
    int left = 0, top = 0, width = 0, height = 0;
    int delayCentiseconds = 4;
    int disposal = 1;      // 0 none, 1 keep, 2 restore the background, 3 restore the previous
    int transparent = -1;  // the index drawn transparent, if any
    bool control = true;   // written with a graphic control extension
    bool interlaced = false;
    std::vector<Rgb> localColours;  // a local colour table of 2, 4 … 256 colours, if any
};

// Codes of `width` bits, least significant bit first.
class CodeWriter {
public:
    void Put(unsigned code, int width);
    // The codes as data sub-blocks of at most 255 bytes, ended by the empty block.
    std::string Blocks();

private:
    std::uint64_t bits_ = 0;
    int count_ = 0;
    std::string data_;
};

// LZW of indexes below 2^minCodeSize, as sub-blocks; the table starts over when it is full.
std::string Compress(int minCodeSize, const std::vector<std::uint8_t>& indexes);
// The codes as sub-blocks, each at the width a decoder reads it at that point (starting over after a clear
// code, growing as the table fills, at most 12 bits).
std::string PackCodes(int minCodeSize, const std::vector<int>& codes);

class GifWriter {
public:
    // colours: the global table (its size a power of two from 2 to 256), or empty for none.
    GifWriter(int screenWidth, int screenHeight, const std::vector<Rgb>& colours, int background = 0);

    // A frame of indexes, row by row; width and height 0 in the header: the whole screen.
    GifWriter& Frame(FrameHeader header, const std::vector<std::uint8_t>& indexes);
    // A frame whose data is the given LZW codes.
    GifWriter& FrameCodes(FrameHeader header, int minCodeSize, const std::vector<int>& codes);
    // A frame whose data is given as sub-blocks (minimum code size first, as in the file).
    GifWriter& FrameData(FrameHeader header, const std::string& data);

    // Where each frame's image data begins, counted from the file's start.
    std::size_t FrameDataOffset(std::size_t frame) const { return frameData_.at(frame); }
    // The file, ended by the trailer.
    std::string Bytes() const { return bytes_ + '\x3B'; }
    std::vector<std::uint8_t> Buffer() const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int MinCodeSize(const FrameHeader& header) const;

    int width_, height_;
    int colourBits_ = 1;  // bits of the global table's size, 1 when there is none
    std::string bytes_;
    std::vector<std::size_t> frameData_;
};

}  // namespace gifwriter
