#include "platform/kit/picture_header.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/kit/gif_decoder.h"

namespace kit {
namespace {

// Walks a GIF's blocks as the decoder reads them, up to its second image.
void SurveyGif(const ByteBuffer& bytes, PictureHeader* header) {
    const std::size_t end = bytes.size();
    int screenWidth = bytes[6] | bytes[7] << 8;
    int screenHeight = bytes[8] | bytes[9] << 8;
    std::size_t at = 13;
    if (bytes[10] & 0x80) at += std::size_t(3) << ((bytes[10] & 7) + 1);  // global colour table
    // Hops over data sub-blocks up to and including their terminator, counting their bytes; false when
    // the data ends first.
    auto skipSubBlocks = [&](qint64* counted) {
        while (at < end) {
            const std::size_t length = bytes[at];
            at += 1 + length;
            if (counted) *counted += qint64(length);
            if (length == 0) return true;
        }
        return false;
    };
    int images = 0;
    while (at < end) {
        switch (bytes[at]) {
            case 0x21: {  // extension: label, a first block of any length for the two the decoder reads, sub-blocks
                if (at + 2 > end) return;
                const std::uint8_t label = bytes[at + 1];
                at += 2;
                if ((label == 0xF9 || label == 0xFF) && at < end) at += 1 + std::size_t(bytes[at]);
                if (!skipSubBlocks(nullptr)) return;
                break;
            }
            case 0x2C: {  // image: descriptor, local colour table, LZW code size, sub-blocks
                if (++images == 2) {
                    header->severalImages = true;
                    return;
                }
                if (at + 10 > end) return;
                const std::uint8_t* d = bytes.data() + at + 1;
                const int left = d[0] | d[1] << 8, top = d[2] | d[3] << 8;
                const int width = d[4] | d[5] << 8, height = d[6] | d[7] << 8;
                header->firstFrame = QRect(left, top, width, height);
                // A screen of 0 takes the first frame's edge, as the decoder does.
                if (screenWidth <= 0) screenWidth = left + width;
                if (screenHeight <= 0) screenHeight = top + height;
                header->size = QSize(screenWidth, screenHeight);
                const std::uint8_t flags = d[8];
                at += 10;
                if (flags & 0x80) at += std::size_t(3) << ((flags & 7) + 1);
                at += 1;
                if (!skipSubBlocks(&header->firstFrameData)) return;
                break;
            }
            default:  // the trailer, or anything a decoder stops at
                return;
        }
    }
}

}  // namespace

PictureHeader ReadPictureHeader(const ByteBuffer& bytes) {
    PictureHeader header;
    // A GIF reader answers the size only after going through every frame; the header holds it.
    if (GifDecoder::IsGif(bytes) && bytes.size() >= 13) {
        header.size = QSize(bytes[6] | bytes[7] << 8, bytes[8] | bytes[9] << 8);
        SurveyGif(bytes, &header);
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
