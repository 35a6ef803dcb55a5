#pragma once
// A picture's frames read in order from its shared bytes: a GIF by the kit's own decoder onto a canvas it
// reuses from frame to frame, anything else by Qt's image readers. Reading stops at the first frame that
// does not decode or that asks for more memory than a decoded image may take. Not thread-bound: one
// thread at a time may use a reader.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <memory>

#include "base/text.h"
#include "platform/kit/decode_memory.h"
#include "platform/kit/gif_decoder.h"

namespace kit {

// A picture's bytes, held once and shared by everyone who shows or decodes them.
using PictureBytes = std::shared_ptr<const ByteBuffer>;
// The bytes held as a picture's: once the last holder lets go, their storage serves a later body
// (base/buffer_store.h).
PictureBytes HoldPictureBytes(ByteBuffer&& bytes);

// The most memory one decoded image may take, in MB; larger images do not decode.
constexpr int kDecodedImageLimitMb = 128;

class PictureReader {
public:
    enum class Form {
        Decoded,  // as Qt's readers give a frame
        Shown,    // as a box draws it (InShownFormat)
    };
    PictureReader(PictureBytes bytes, Form form);
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Reads the next frame and gives its delay in milliseconds; false at the end or when the frame does not
    // decode.
    bool Next(int* delayMs);
    // The frame read last, in the reader's form (null before the first and at the end). A GIF's is the
    // reader's canvas: shown, a view of it that is valid until the next Next; decoded, shared with it, so
    // that a copy kept past the next Next costs a copy of the whole frame then.
    QImage Frame() const;
    // Hands the frame over; the reader ends.
    QImage TakeFrame();
    // Where the frame read last may differ from the one before.
    QRect Changed() const;
    // Frames read so far.
    int Position() const { return position_; }
    // Whether the format can hold more than one frame.
    bool SupportsAnimation() const;

private:
    PictureBytes bytes_;
    const Form form_;
    std::unique_ptr<GifDecoder> gif_;
    // Other formats.
    QBuffer source_;
    QImageReader reader_;
    QImage frame_;
    MemoryLease memory_;
    int position_ = 0;
    bool ended_ = false;
};

}  // namespace kit
