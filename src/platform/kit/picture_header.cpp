#include "platform/kit/picture_header.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

namespace kit {
namespace {

// Whether a second image follows the first in a GIF. Each step hops over a block by its stated length.
bool GifHasSecondImage(const ByteBuffer& bytes) {
    const std::size_t end = bytes.size();
    std::size_t at = 13;
    if (end < at) return false;
    if (bytes[10] & 0x80) at += std::size_t(3) << ((bytes[10] & 7) + 1);  // global colour table
    // Hops over data sub-blocks up to and including their terminator; false when the data ends first.
    auto skipSubBlocks = [&] {
        while (at < end) {
            const std::size_t length = bytes[at];
            at += 1 + length;
            if (length == 0) return true;
        }
        return false;
    };
    int images = 0;
    while (at < end) {
        switch (bytes[at]) {
            case 0x21:  // extension: label, then sub-blocks
                at += 2;
                if (!skipSubBlocks()) return false;
                break;
            case 0x2C: {  // image: descriptor, local colour table, LZW code size, sub-blocks
                if (++images == 2) return true;
                if (at + 10 > end) return false;
                const std::uint8_t flags = bytes[at + 9];
                at += 10;
                if (flags & 0x80) at += std::size_t(3) << ((flags & 7) + 1);
                at += 1;
                if (!skipSubBlocks()) return false;
                break;
            }
            default:  // the trailer, or anything a decoder stops at
                return false;
        }
    }
    return false;
}

}  // namespace

PictureHeader ReadPictureHeader(const ByteBuffer& bytes) {
    PictureHeader header;
    // A GIF reader answers the size only after going through every frame; the header holds it.
    if (bytes.size() >= 13 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0)) {
        header.size = QSize(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8);
        header.severalImages = GifHasSecondImage(bytes);
        return header;
    }
    QBuffer source;
    source.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size())));
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "gif") header.size = reader.size();
    return header;
}

}  // namespace kit
