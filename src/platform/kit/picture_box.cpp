#include "platform/kit/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/kit/skin.h"

namespace kit {

QRect PictureRect(QSize picture, QSize box, int displayMode) {
    if (picture.isEmpty()) return {};
    switch (displayMode) {
        case kPictureStretched:
            return QRect(QPoint(0, 0), box);
        case kPictureShrinkToFit: {
            QSize shown = picture;
            if (shown.width() > box.width() || shown.height() > box.height()) {
                shown = picture.scaled(box, Qt::KeepAspectRatio);
                shown = shown.expandedTo(QSize(1, 1));
            }
            return QRect(QPoint((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2), shown);
        }
        default:
            return QRect(QPoint(0, 0), picture);
    }
}

PictureBox::PictureBox(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), displayMode_(entry.displayMode), animate_(entry.animate), skinned_(entry.skinned),
      onPress_(entry.onPress) {
    setAttribute(Qt::WA_Hover);
    if (onPress_ != nullptr) setCursor(Qt::PointingHandCursor);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { ShowNextFrame(); });
    SetPicture(entry.picture);
}

PictureBox::~PictureBox() { Stop(); }

const ByteBuffer& PictureBox::Picture() const {
    static const ByteBuffer none;
    return picture_ ? picture_->Bytes() : none;
}

void PictureBox::SetPicture(const ByteBuffer& bytes) {
    Stop();
    // The same bytes again, or bytes another box shows, are not decoded again.
    if (!picture_ || picture_->Bytes() != bytes) {
        picture_ = bytes.empty() ? nullptr : PictureFrames::Of(bytes, animate_);
    }
    Play();
    update();
}

void PictureBox::Stop() {
    timer_.stop();
    frameView_ = QImage();
    canvas_ = QImage();
    frame_ = 0;
    if (movie_) {
        movie_->disconnect();
        movie_->stop();
    }
    movie_.reset();
    source_.reset();
    movieImage_ = QImage();
}

void PictureBox::Play() {
    if (!picture_ || !picture_->Animated()) return;
    if (picture_->TooLargeToKeep()) {
        const ByteBuffer& bytes = picture_->Bytes();
        source_ = std::make_unique<QBuffer>();
        source_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size())));
        source_->open(QIODevice::ReadOnly);
        movie_ = std::make_unique<QMovie>(source_.get());
        movie_->setCacheMode(QMovie::CacheNone);
        QObject::connect(movie_.get(), &QMovie::frameChanged, this, [this] {
            movieImage_ = movie_->currentImage();
            update();
        });
        // Played for as long as the picture stays, whatever loop count the file asks for.
        QObject::connect(movie_.get(), &QMovie::finished, this, [this] {
            if (movie_) movie_->start();
        });
        movie_->start();
        return;
    }
    canvas_ = QImage(picture_->Size(), QImage::Format_ARGB32_Premultiplied);
    if (canvas_.isNull()) return;
    picture_->PaintFrame(0, canvas_);
    ShowCanvasAs(picture_->FormatOf(0));
    timer_.start(picture_->DelayMs(0));
}

void PictureBox::ShowNextFrame() {
    if (movie_) {
        if (!movie_->jumpToNextFrame()) movie_->jumpToFrame(0);
        return;
    }
    if (canvas_.isNull()) return;
    const int next = picture_->Ensure(frame_ + 1) ? frame_ + 1 : 0;
    if (next != frame_) {
        picture_->PaintFrame(next, canvas_);
        frame_ = next;
        ShowCanvasAs(picture_->FormatOf(next));
        const QRect shown = ShownRect();
        if (!skinned_ || Inside().contains(shown)) {
            update(shown);
        } else {
            update();
        }
    }
    if (!timer_.isActive()) timer_.start(picture_->DelayMs(frame_));
}

void PictureBox::ShowCanvasAs(QImage::Format format) {
    if (frameView_.format() == format && frameView_.constBits() == canvas_.constBits()) return;
    frameView_ = QImage(canvas_.constBits(), canvas_.width(), canvas_.height(), canvas_.bytesPerLine(), format);
}

const QImage& PictureBox::CurrentImage() const {
    static const QImage none;
    if (movie_) return movieImage_;
    if (!canvas_.isNull()) return frameView_;
    return picture_ ? picture_->Still() : none;
}

QSize PictureBox::PictureSize() const { return CurrentImage().size(); }

QRect PictureBox::ShownRect() const { return PictureRect(PictureSize(), size(), displayMode_); }

bool PictureBox::Animating() const {
    return movie_ ? movie_->state() == QMovie::Running : !canvas_.isNull();
}

int PictureBox::FrameNumber() const { return movie_ ? movie_->currentFrameNumber() : frame_; }

QRect PictureBox::Inside() const {
    const int margin = skin::kCornerRadius + 1;
    return rect().adjusted(margin, margin, -margin, -margin);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& image = CurrentImage();
    const QRect shown = PictureRect(image.size(), size(), displayMode_);
    if (skinned_ && Inside().contains(event->rect())) {
        // A new frame clear of the rounded border: the well there is a plain fill, with nothing to clip.
        painter.fillRect(event->rect(), skin::kWell);
        if (!image.isNull()) painter.drawImage(shown, image);
        return;
    }
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), skin::kCornerRadius, skin::kCornerRadius);
    // The rounded clip only matters where the picture reaches the border.
    const bool clip = skinned_ && !Inside().contains(shown);
    if (skinned_) painter.fillPath(panel, skin::kWell);
    if (clip) painter.setClipPath(panel);
    if (!image.isNull()) painter.drawImage(shown, image);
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
