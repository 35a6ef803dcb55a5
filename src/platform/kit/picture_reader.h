#pragma once
// A picture's frames read in order from its shared bytes, as Qt's image readers decode them. Reading
// stops at the first frame that does not decode or that asks for more memory than a decoded image may
// take. Not thread-bound: one thread at a time may use a reader.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <memory>

#include "base/text.h"

namespace kit {

// A picture's bytes, held once and shared by everyone who shows or decodes them.
using PictureBytes = std::shared_ptr<const ByteBuffer>;

// The most memory one decoded image may take, in MB; larger images do not decode.
constexpr int kDecodedImageLimitMb = 128;

class PictureReader {
public:
    explicit PictureReader(PictureBytes bytes);
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The next frame and its delay in milliseconds; null at the end or when the frame does not decode.
    QImage Next(int* delayMs);
    // Frames read so far.
    int Position() const { return position_; }
    // Whether the format can hold more than one frame.
    bool SupportsAnimation() const { return reader_.supportsAnimation(); }

private:
    PictureBytes bytes_;
    QBuffer source_;
    QImageReader reader_;
    int position_ = 0;
    bool ended_ = false;
};

}  // namespace kit
