#include "platform/kit/frame_stream.h"

#include <utility>

#include "platform/kit/decode_threads.h"
#include "platform/kit/picture_pixels.h"
#include "platform/kit/ui_thread.h"

namespace kit {

FrameStream::FrameStream(PictureBytes bytes, QSize canvas, const BoxLook& look)
    : bytes_(std::move(bytes)), canvas_(canvas), look_(look) {}

FrameStream::~FrameStream() {
    // A large canvas goes back to the system on a decoding thread, not on the UI thread.
    if (reader_ && OnUiThread()) DecodeOffUiThread([reader = std::shared_ptr<PictureReader>(std::move(reader_))] {});
}

FrameStream::Answer FrameStream::Take(int n, const std::shared_ptr<Wake>& wake, QImage* image, int* delayMs) {
    std::lock_guard lock(mutex_);
    if (asked_ == n && ready_) {
        if (end_) return Answer::End;
        *image = image_;
        *delayMs = delayMs_;
        return Answer::Frame;
    }
    wake_ = wake;
    if (asked_ != n) {
        asked_ = n;
        ready_ = false;
        image_ = QImage();
        if (!running_) {
            running_ = true;
            DecodeOffUiThread([self = shared_from_this()] { self->Run(); });
        }
    }
    return Answer::Pending;
}

void FrameStream::Run() {
    int n = 0;
    {
        std::lock_guard lock(mutex_);
        n = asked_;
    }
    for (;;) {
        int delayMs = 0;
        const QImage frame = Decode(n, &delayMs);
        std::weak_ptr<Wake> wake;
        {
            std::lock_guard lock(mutex_);
            if (asked_ != n) {
                // Asked for another frame meanwhile.
                n = asked_;
                continue;
            }
            running_ = false;
            ready_ = true;
            end_ = frame.isNull();
            image_ = frame;
            delayMs_ = delayMs;
            wake = wake_;
        }
        PostToUiThread([wake = std::move(wake)] {
            if (auto w = wake.lock()) (*w)();
        });
        return;
    }
}

QImage FrameStream::Decode(int n, int* delayMs) {
    if (!parking_) {
        parking_ = std::make_shared<ParkedDecoder>([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->reader_.reset();
        });
    }
    // Let go meanwhile, for memory another decoding needed: it starts over.
    if (!parking_->Claim()) reader_.reset();
    if (!reader_ || reader_->Position() > n) reader_ = std::make_unique<PictureReader>(bytes_, PictureReader::Form::Shown);
    QImage frame;
    while (reader_->Position() <= n) {
        frame = reader_->Next(delayMs) ? reader_->Frame() : QImage();
        if (frame.isNull() || frame.size() != canvas_) {
            reader_.reset();
            return {};
        }
    }
    // The frame is a view of the reader's canvas: what is handed over is drawn from it or copied.
    QImage shown = ScaledAsDrawn(frame, look_);
    if (shown.isNull()) shown = frame.copy();
    parking_->Park();
    return shown;
}

}  // namespace kit
