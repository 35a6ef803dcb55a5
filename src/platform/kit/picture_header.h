#pragma once
// What a picture's header and block structure say before anything is decoded, read without decoding: what
// decoding its first frame will cost is judged from this.
#include <QRect>
#include <QSize>

#include "base/text.h"

namespace kit {

struct PictureHeader {
    QSize size;                  // the canvas (a GIF's logical screen); invalid when the header does not say
    bool severalImages = false;  // a GIF with a second image after its first
    QRect firstFrame;            // a GIF's first frame as its descriptor places it (not clipped)
    qint64 firstFrameData = 0;   // the bytes of a GIF's first frame's compressed data
};

// Reads the header; for a GIF it also walks the blocks up to a second image, hopping over the data
// sub-blocks by their lengths without decoding them.
PictureHeader ReadPictureHeader(const ByteBuffer& bytes);

}  // namespace kit
