#include "platform/kit/picture_reader.h"

#include <utility>

namespace kit {

PictureReader::PictureReader(PictureBytes bytes) : bytes_(std::move(bytes)) {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kDecodedImageLimitMb);
        return true;
    }();
    (void)limited;
    if (GifDecoder::IsGif(*bytes_)) {
        gif_ = std::make_unique<GifDecoder>(*bytes_);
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
    ++position_;
    return true;
}

const QImage& PictureReader::Frame() const {
    static const QImage none;
    if (gif_) return ended_ ? none : gif_->Canvas();
    return frame_;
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
