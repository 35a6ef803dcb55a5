#include "platform/kit/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

#include "platform/kit/picture_well.h"
#include "platform/kit/skin.h"

namespace kit {

PictureBox::PictureBox(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), displayMode_(entry.displayMode), animate_(entry.animate), skinned_(entry.skinned),
      onPress_(entry.onPress) {
    setAttribute(Qt::WA_Hover);
    if (onPress_ != nullptr) setCursor(Qt::PointingHandCursor);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { ShowNextFrame(); });
    resize(entry.width, entry.height);
    SetPicture(entry.picture);
}

PictureBox::~PictureBox() { Stop(); }

const ByteBuffer& PictureBox::Picture() const {
    static const ByteBuffer none;
    return picture_ ? picture_->Bytes() : none;
}

PictureBytes PictureBox::SharedPicture() const { return picture_ ? picture_->SharedBytes() : nullptr; }

void PictureBox::SetPicture(const ByteBuffer& bytes) {
    // The same bytes again, or bytes another box shows, are not decoded again.
    Show(picture_ && picture_->Bytes() == bytes ? picture_ : PictureFrames::Of(bytes, animate_));
}

void PictureBox::SetPicture(PictureBytes bytes) {
    Show(picture_ && bytes && picture_->Bytes() == *bytes ? picture_ : PictureFrames::Of(std::move(bytes), animate_));
}

void PictureBox::Show(std::shared_ptr<PictureFrames> picture) {
    Stop();
    picture_ = std::move(picture);
    ShowFirst();
    update();
}

void PictureBox::Stop() {
    timer_.stop();
    wake_ = std::make_shared<Wake>([this] { Woken(); });
    image_ = QImage();
    pictureSize_ = QSize();
    waitingFirst_ = false;
    nextDue_ = false;
    played_ = false;
    frameView_ = QImage();
    canvas_ = QImage();
    stream_.reset();
    frame_ = 0;
}

void PictureBox::Woken() {
    if (waitingFirst_) {
        ShowFirst();
    } else if (nextDue_) {
        ShowNextFrame();
    }
}

void PictureBox::ShowFirst() {
    waitingFirst_ = false;
    if (!picture_) return;
    firstFor_ = size();
    const QImage first = picture_->First(Look());
    if (first.isNull()) {
        if (!picture_->Failed()) {
            waitingFirst_ = true;
            picture_->WakeOnProgress(wake_);
        }
        return;
    }
    pictureSize_ = picture_->Size();
    image_ = first;
    update();
    // Whether more frames follow is known later; the second frame comes due after the first's delay.
    if (animate_) timer_.start(picture_->FirstDelayMs());
}

void PictureBox::ShowNextFrame() {
    if (!picture_ || !animate_ || image_.isNull()) return;
    nextDue_ = false;
    const int next = frame_ + 1;
    if (stream_) {
        ShowStreamed(next);
    } else {
        ShowKept(next);
    }
}

void PictureBox::ShowKept(int n) {
    picture_->KeepFrames();
    if (picture_->Streamed()) return StartStream(n);
    // A picture of one frame stays as it is.
    if (picture_->AllRead() && picture_->FrameCount() < 2) return;
    if (canvas_.isNull() && picture_->FrameCount() > 0) {
        // Frame 0 was shown as first decoded; the kept frames are drawn into a canvas from frame 0 on.
        canvas_ = QImage(picture_->Size(), QImage::Format_ARGB32_Premultiplied);
        if (canvas_.isNull() || !picture_->PaintFrame(0, canvas_)) canvas_ = QImage();
    }
    std::optional<PictureFrames::FrameShown> shown;
    if (!canvas_.isNull()) {
        shown = picture_->PaintFrame(n, canvas_);
        if (!shown && picture_->AllRead()) {
            // Past the last frame: the loop starts over.
            n = 0;
            shown = picture_->PaintFrame(0, canvas_);
        }
    }
    if (!shown) {
        if (picture_->Streamed()) return StartStream(n);
        if (picture_->AllRead()) return;
        nextDue_ = true;
        picture_->WakeOnProgress(wake_);
        return;
    }
    frame_ = n;
    ShowCanvasAs(shown->format);
    ShowImage(frameView_, shown->delayMs);
}

void PictureBox::StartStream(int n) {
    // Not kept: from here on the box decodes its frames as they come due.
    canvas_ = QImage();
    frameView_ = QImage();
    stream_ = std::make_shared<FrameStream>(picture_->SharedBytes(), pictureSize_, Look());
    ShowStreamed(n);
}

void PictureBox::ShowStreamed(int n) {
    QImage image;
    int delayMs = 0;
    switch (stream_->Take(n, wake_, &image, &delayMs)) {
        case FrameStream::Answer::Pending:
            nextDue_ = true;
            return;
        case FrameStream::Answer::End:
            // A picture whose second frame does not decode stays on its first.
            if (n > 1) ShowStreamed(0);
            return;
        case FrameStream::Answer::Frame:
            frame_ = n;
            ShowImage(image, delayMs);
            // The next frame is decoded while this one shows.
            stream_->Take(n + 1, wake_, &image, &delayMs);
            return;
    }
}

void PictureBox::ShowImage(const QImage& image, int delayMs) {
    image_ = image;
    played_ = true;
    const QRect shown = ShownRect();
    if (!WellClips(size(), shown, skinned_)) {
        update(shown);
    } else {
        update();
    }
    timer_.start(delayMs);
}

void PictureBox::ShowCanvasAs(QImage::Format format) {
    if (frameView_.format() == format && frameView_.constBits() == canvas_.constBits()) return;
    frameView_ = QImage(canvas_.constBits(), canvas_.width(), canvas_.height(), canvas_.bytesPerLine(), format);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    // What was decoded for the old size is shown again for the new one.
    if (picture_ && size() != firstFor_) Show(picture_);
}

QSize PictureBox::PictureSize() const { return pictureSize_; }

QRect PictureBox::ShownRect() const { return PictureRect(pictureSize_, size(), displayMode_); }

bool PictureBox::Animating() const { return animate_ && picture_ && (played_ || picture_->Animated()); }

int PictureBox::FrameNumber() const { return frame_; }

BoxLook PictureBox::Look() const { return {size(), displayMode_, skinned_}; }

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect shown = ShownRect();
    if (skinned_ && WellInside(size()).contains(event->rect())) {
        // A new frame clear of the rounded border: the well there is a plain fill, with nothing to clip.
        painter.fillRect(event->rect(), skin::kWell);
        if (!image_.isNull()) painter.drawImage(shown, image_);
        return;
    }
    const QPainterPath panel = WellPath(size());
    // The rounded clip only matters where the picture reaches the border; a frame scaled for the box
    // is clipped already.
    const bool clip = WellClips(size(), shown, skinned_) && image_.size() == pictureSize_;
    if (skinned_) painter.fillPath(panel, skin::kWell);
    if (clip) painter.setClipPath(panel);
    if (!image_.isNull()) painter.drawImage(shown, image_);
    if (skinned_) {
        painter.setClipping(false);
        const bool hot = underMouse() && onPress_ != nullptr;
        painter.setPen(QPen(hot ? skin::kAccent : skin::kPanelBorder, 1));
        painter.drawPath(panel);
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onPress_ != nullptr) {
        onPress_();
        return;
    }
    event->ignore();
}

}  // namespace kit
