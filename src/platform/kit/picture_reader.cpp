#include "platform/kit/picture_reader.h"

#include <utility>

#include "base/buffer_store.h"
#include "platform/kit/picture_pixels.h"

namespace kit {

PictureBytes HoldPictureBytes(ByteBuffer&& bytes) {
    return PictureBytes(new ByteBuffer(std::move(bytes)), [](const ByteBuffer* held) {
        auto* owned = const_cast<ByteBuffer*>(held);  // made here, not const
        buffers::GiveBack(std::move(*owned));
        delete owned;
    });
}

PictureReader::PictureReader(PictureBytes bytes, Form form) : bytes_(std::move(bytes)), form_(form) {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kDecodedImageLimitMb);
        return true;
    }();
    (void)limited;
    if (GifDecoder::IsGif(*bytes_)) {
        gif_ = std::make_unique<GifDecoder>(*bytes_, form_ == Form::Shown);
        return;
    }
    // The reader reads the shared bytes in place; they never change while anyone holds them.
    source_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_->data()),
                                            static_cast<qsizetype>(bytes_->size())));
    source_.open(QIODevice::ReadOnly);
    reader_.setDevice(&source_);
    reader_.setDecideFormatFromContent(true);
}

bool PictureReader::Next(int* delayMs) {
    *delayMs = 0;
    if (ended_) return false;
    if (gif_) {
        if (!gif_->Next(delayMs)) {
            ended_ = true;
            return false;
        }
        ++position_;
        return true;
    }
    frame_ = QImage();
    // A frame may only follow a frame: the first is always tried, later ones only while the reader says so.
    if (position_ == 0) {
        // What the image will take is held while it decodes (and for as long as the reader is kept).
        const QSize size = reader_.size();
        if (size.isValid() && !memory_.Grow(qint64(size.width()) * size.height() * 4)) {
            ended_ = true;
            return false;
        }
    }
    if (position_ == 0 || reader_.canRead()) frame_ = reader_.read();
    if (frame_.isNull()) {
        ended_ = true;
        return false;
    }
    *delayMs = reader_.nextImageDelay();
    if (form_ == Form::Shown) frame_ = InShownFormat(frame_);
    ++position_;
    return true;
}

QImage PictureReader::Frame() const {
    if (!gif_) return frame_;
    if (ended_) return {};
    const QImage& canvas = gif_->Canvas();
    if (form_ == Form::Decoded) return canvas;
    // Transparent pixels are kept as 0 already: the canvas's pixels are the shown frame's.
    const QImage::Format format = HasTransparentPixels(canvas) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return QImage(canvas.constBits(), canvas.width(), canvas.height(), canvas.bytesPerLine(), format);
}

QImage PictureReader::TakeFrame() {
    ended_ = true;
    if (gif_) return gif_->TakeCanvas();
    memory_.Release();
    return std::exchange(frame_, QImage());
}

QRect PictureReader::Changed() const {
    if (gif_) return gif_->Changed();
    return frame_.rect();
}

bool PictureReader::SupportsAnimation() const { return gif_ != nullptr || reader_.supportsAnimation(); }

}  // namespace kit
