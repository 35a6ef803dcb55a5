#pragma once
// What a picture's header and block structure say before anything is decoded, read without decoding.
#include <QSize>

#include "base/text.h"

namespace kit {

struct PictureHeader {
    QSize size;             // the canvas (a GIF's logical screen); invalid when the header does not say
    bool severalImages = false;  // a GIF with a second image after its first
};

// Reads the header; for a GIF it also walks the blocks up to a second image, hopping over the data
// sub-blocks without decoding them.
PictureHeader ReadPictureHeader(const ByteBuffer& bytes);

}  // namespace kit
