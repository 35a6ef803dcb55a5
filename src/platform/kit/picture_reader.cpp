#include "platform/kit/picture_reader.h"

#include <utility>

namespace kit {

PictureReader::PictureReader(PictureBytes bytes) : bytes_(std::move(bytes)) {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kDecodedImageLimitMb);
        return true;
    }();
    (void)limited;
    // The reader reads the shared bytes in place; they never change while anyone holds them.
    source_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_->data()),
                                            static_cast<qsizetype>(bytes_->size())));
    source_.open(QIODevice::ReadOnly);
    reader_.setDevice(&source_);
    reader_.setDecideFormatFromContent(true);
}

QImage PictureReader::Next(int* delayMs) {
    *delayMs = 0;
    if (ended_) return {};
    // A frame may only follow a frame: the first is always tried, later ones only while the reader says so.
    QImage frame = position_ == 0 || reader_.canRead() ? reader_.read() : QImage();
    if (frame.isNull()) {
        ended_ = true;
        return {};
    }
    *delayMs = reader_.nextImageDelay();
    ++position_;
    return frame;
}

}  // namespace kit
