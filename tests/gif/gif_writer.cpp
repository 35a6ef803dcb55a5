/*
 * Builds GIF files byte by byte for tests. The constructor writes the header, the logical screen,
 * an optional global table and a looping extension into bytes_. Each frame call appends an
 * optional graphic control extension, an image descriptor, an optional local table and LZW data.
 * Frame compresses indexes with Compress and FrameCodes packs given codes with PackCodes; both go
 * through FrameData, which records where each frame's data begins. Bytes adds the trailer without
 * changing bytes_, so more frames can follow.
 */
#include "gif_writer.h"

#include <algorithm>

namespace gifwriter {
namespace {

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Bits of a colour table's size: 2^(bits) entries, from 2 up.
int TableBits(std::size_t colours) {
    // 1 or 2 colours give 1 bit, 5 give 3 bits (8 entries), and anything above 128 gives 8.
    int bits = 1;
    while ((std::size_t(1) << bits) < colours && bits < 8) ++bits;
    return bits;
}

void PutTable(std::string& out, const std::vector<Rgb>& colours, int bits) {
    for (std::size_t i = 0; i < (std::size_t(1) << bits); ++i) {
        const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
        out += static_cast<char>(c.r);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.b);
    }
}

}  // namespace

void CodeWriter::Put(unsigned code, int width) {
    // New codes sit above the count_ pending bits, and count_ stays below 8 after each call.
    // Put(4, 3) then Put(5, 3) holds 4 | 5 << 3 = 44 in 6 bits, with no byte written yet.
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
        data_ += static_cast<char>(bits_ & 0xFF);
        bits_ >>= 8;
        count_ -= 8;
    }
}

std::string CodeWriter::Blocks() {
    // The last partial byte is padded with zero bits. 600 bytes of data become blocks of 255, 255
    // and 90, each after its length byte.
    if (count_ > 0) Put(0, 8 - count_);
    std::string out;
    out.reserve(data_.size() + data_.size() / 255 + 2);
    for (std::size_t at = 0; at < data_.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data_.size() - at);
        out += static_cast<char>(n);
        out.append(data_, at, n);
    }
    return out + '\0';
}

std::string Compress(int minCodeSize, const std::vector<std::uint8_t>& indexes) {
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    const unsigned alphabet = clear;
    // A zero entry means the run has no longer form yet; no added code is 0, since each is above
    // end.
    std::vector<std::uint16_t> next(4096 * alphabet);  // next[code * alphabet + index]: the longer run's code
    std::vector<unsigned> used;                        // the entries of next set since the table started
    CodeWriter writer;
    int width = minCodeSize + 1;
    unsigned top = end;  // the highest code in use
    writer.Put(clear, width);
    if (!indexes.empty()) {
        unsigned run = indexes[0] % alphabet;
        for (std::size_t i = 1; i < indexes.size(); ++i) {
            const unsigned index = indexes[i] % alphabet;
            if (const std::uint16_t longer = next[run * alphabet + index]) {
                run = longer;
                continue;
            }
            writer.Put(run, width);
            next[run * alphabet + index] = static_cast<std::uint16_t>(++top);
            used.push_back(run * alphabet + index);
            // With minCodeSize 2, codes start 3 bits wide and top starts at 5; once top reaches 8,
            // later codes take 4 bits.
            if (top >= (1u << width) && width < 12) ++width;
            // The table is full: a clear code goes out at 12 bits, and only the entries listed in
            // used are zeroed, not all 4096 * alphabet.
            if (top == 4095) {
                writer.Put(clear, width);
                for (unsigned entry : used) next[entry] = 0;
                used.clear();
                width = minCodeSize + 1;
                top = end;
            }
            run = index;
        }
        writer.Put(run, width);
    }
    writer.Put(end, width);
    return std::string(1, static_cast<char>(minCodeSize)) + writer.Blocks();
}

std::string PackCodes(int minCodeSize, const std::vector<int>& codes) {
    const int clear = 1 << minCodeSize;
    CodeWriter writer;
    int width = minCodeSize + 1;
    int next = clear + 2;  // the code the next string is given
    bool first = true;     // the first code after a clear adds no string
    for (const int code : codes) {
        // Each code is written before it is examined, so the end code itself goes out and any
        // codes after it are dropped.
        writer.Put(static_cast<unsigned>(code), width);
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            first = true;
        } else if (code == clear + 1) {
            break;
        } else if (first) {
            first = false;
        } else if (next < 4096) {
            ++next;
            // With minCodeSize 2, next starts at 6 and the width at 3. The first data code adds
            // nothing, the second makes next 7 and the third makes it 8, so the fourth code is
            // written at 4 bits.
            if (next == (1 << width) && width < 12) ++width;
        }
    }
    return std::string(1, static_cast<char>(minCodeSize)) + writer.Blocks();
}

GifWriter::GifWriter(int screenWidth, int screenHeight, const std::vector<Rgb>& colours, int background)
    : width_(screenWidth), height_(screenHeight) {
    bytes_ = "GIF89a";
    Put16(bytes_, width_);
    Put16(bytes_, height_);
    if (colours.empty()) {
        // The zero flags byte needs an explicit length, because appending a literal that holds
        // only a NUL would add nothing.
        bytes_ += std::string("\x00", 1);
    } else {
        colourBits_ = TableBits(colours.size());
        // 0xF0 sets the global table flag and a colour resolution of 7; the low bits hold the
        // table size as bits - 1.
        bytes_ += static_cast<char>(0xF0 | (colourBits_ - 1));
    }
    bytes_ += static_cast<char>(background);
    bytes_ += '\0';
    if (!colours.empty()) PutTable(bytes_, colours, colourBits_);
    // The 3-byte sub-block is 1 then a 16-bit loop count; the zeros appended next give a count of
    // 0 and the ending empty block.
    bytes_ += "\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01";
    bytes_ += std::string("\x00\x00\x00", 3);
}

int GifWriter::MinCodeSize(const FrameHeader& header) const {
    const int bits = header.localColours.empty() ? colourBits_ : TableBits(header.localColours.size());
    return std::max(2, bits);
}

GifWriter& GifWriter::Frame(FrameHeader header, const std::vector<std::uint8_t>& indexes) {
    const int minCodeSize = MinCodeSize(header);
    return FrameData(std::move(header), Compress(minCodeSize, indexes));
}

GifWriter& GifWriter::FrameCodes(FrameHeader header, int minCodeSize, const std::vector<int>& codes) {
    return FrameData(std::move(header), PackCodes(minCodeSize, codes));
}

GifWriter& GifWriter::FrameData(FrameHeader header, const std::string& data) {
    if (header.width == 0 && header.height == 0) {
        header.width = width_;
        header.height = height_;
    }
    if (header.control) {
        bytes_ += "\x21\xF9\x04";
        bytes_ += static_cast<char>((header.disposal << 2) | (header.transparent >= 0 ? 1 : 0));
        Put16(bytes_, header.delayCentiseconds);
        bytes_ += static_cast<char>(header.transparent >= 0 ? header.transparent : 0);
        bytes_ += '\0';
    }
    bytes_ += '\x2C';
    Put16(bytes_, header.left);
    Put16(bytes_, header.top);
    Put16(bytes_, header.width);
    Put16(bytes_, header.height);
    int flags = header.interlaced ? 0x40 : 0;
    int localBits = 0;
    if (!header.localColours.empty()) {
        localBits = TableBits(header.localColours.size());
        flags |= 0x80 | (localBits - 1);
    }
    bytes_ += static_cast<char>(flags);
    if (localBits > 0) PutTable(bytes_, header.localColours, localBits);
    // Recorded after the descriptor and any local table, so the offset points at the minimum code
    // size byte.
    frameData_.push_back(bytes_.size());
    bytes_ += data;
    return *this;
}

std::vector<std::uint8_t> GifWriter::Buffer() const {
    const std::string bytes = Bytes();
    return {bytes.begin(), bytes.end()};
}

}  // namespace gifwriter
