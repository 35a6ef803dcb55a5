#include "platform/kit/picture_box.h"

#include <QImageReader>
#include <QMouseEvent>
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
    SetPicture(entry.picture);
}

PictureBox::~PictureBox() { StopMovie(); }

void PictureBox::SetPicture(const ByteBuffer& bytes) {
    bytes_ = bytes;
    Decode();
    update();
}

void PictureBox::StopMovie() {
    if (movie_) {
        movie_->disconnect();
        movie_->stop();
    }
    movie_.reset();
    source_.reset();
}

void PictureBox::Decode() {
    StopMovie();
    still_ = QImage();
    if (bytes_.empty()) return;

    // The buffer owns its own copy: the box's bytes stay exactly as given whatever the reader does.
    source_ = std::make_unique<QBuffer>();
    source_->setData(reinterpret_cast<const char*>(bytes_.data()), static_cast<qsizetype>(bytes_.size()));
    source_->open(QIODevice::ReadOnly);
    QImageReader reader(source_.get());
    reader.setDecideFormatFromContent(true);
    const bool several = animate_ && reader.supportsAnimation() && reader.imageCount() > 1;
    still_ = reader.read();
    if (!several || still_.isNull()) {
        source_.reset();
        return;
    }

    still_ = QImage();
    source_->seek(0);
    movie_ = std::make_unique<QMovie>(source_.get());
    movie_->setCacheMode(QMovie::CacheNone);
    QObject::connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
    // Played for as long as the picture stays, whatever loop count the file asks for.
    QObject::connect(movie_.get(), &QMovie::finished, this, [this] {
        if (movie_) movie_->start();
    });
    movie_->start();
}

QImage PictureBox::CurrentImage() const { return movie_ ? movie_->currentImage() : still_; }

QSize PictureBox::PictureSize() const { return CurrentImage().size(); }

QRect PictureBox::ShownRect() const { return PictureRect(PictureSize(), size(), displayMode_); }

bool PictureBox::Animating() const { return movie_ && movie_->state() == QMovie::Running; }

int PictureBox::FrameNumber() const { return movie_ ? movie_->currentFrameNumber() : 0; }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), skin::kCornerRadius, skin::kCornerRadius);
    if (skinned_) {
        painter.fillPath(panel, skin::kWell);
        painter.setClipPath(panel);
    }
    const QImage image = CurrentImage();
    if (!image.isNull()) painter.drawImage(PictureRect(image.size(), size(), displayMode_), image);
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
