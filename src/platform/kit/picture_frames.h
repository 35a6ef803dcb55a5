#pragma once
// A picture decoded once and shared by every box that shows the same bytes. A still picture keeps its
// decoded image. An animation keeps each frame, all decoded when it is made, as the rectangle in which it
// differs from the frame before, with 8-bit indexes into that rectangle's own colours where it has no
// more than 256 of them, deflated where that saves memory; a box plays it into a 32-bit canvas of its
// own. Animations too large to keep are marked for decoding as they play.
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QBuffer>

#include <memory>
#include <vector>

#include "base/text.h"

namespace kit {

class PictureFrames {
public:
    // The picture of these bytes: shared with whoever holds the same bytes decoded. Undecodable bytes
    // give a picture whose Still() is null and that has no frames.
    static std::shared_ptr<PictureFrames> Of(const ByteBuffer& bytes, bool animate);

    explicit PictureFrames(const ByteBuffer& bytes, bool animate);
    // How many pictures have been decoded so far.
    static int Decodings();
    PictureFrames(const PictureFrames&) = delete;
    PictureFrames& operator=(const PictureFrames&) = delete;

    const ByteBuffer& Bytes() const { return bytes_; }
    bool Animated() const { return animated_; }
    // Set for an animation whose frames would take too much memory to keep.
    bool TooLargeToKeep() const { return tooLarge_; }
    // The still picture as the reader gives it; null for an animation, whose frames are kept instead.
    const QImage& Still() const { return still_; }
    // The picture's size (an animation's canvas); empty when the bytes decode to nothing.
    QSize Size() const { return size_; }

    // Frames known so far; grows as frames are decoded, fixed once the last has been read.
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    bool AllRead() const { return allRead_; }
    // Decodes frames up to `frame` when not yet done; false when the picture has no such frame.
    bool Ensure(int frame);
    int DelayMs(int frame) const { return frames_[static_cast<std::size_t>(frame)].delayMs; }
    // The format a frame's 32-bit pixels are drawn as (opaque or premultiplied).
    QImage::Format FormatOf(int frame) const { return frames_[static_cast<std::size_t>(frame)].format; }
    // Brings a canvas that shows frame - 1 (or anything, for frame 0) to `frame`.
    void PaintFrame(int frame, QImage& canvas) const;

private:
    struct Frame {
        QRect rect;                       // where it differs from the frame before
        std::vector<QRgb> colours;        // the rectangle's colours, when indexed
        QByteArray pixels;                // indexes, or 4-byte pixels when colours is empty
        bool packed = false;              // pixels are deflated
        int delayMs = 0;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    };
    void ReadNext();
    void Keep(const QImage& shown, int delayMs);

    ByteBuffer bytes_;
    bool animated_ = false;
    bool tooLarge_ = false;
    bool allRead_ = true;
    QImage still_;
    QSize size_;
    std::vector<Frame> frames_;
    // While frames remain to be read: the reader over bytes_ and the last frame read.
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QImageReader> reader_;
    QImage last_;
};

}  // namespace kit
