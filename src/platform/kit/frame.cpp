/*
 * Paints the skinned frame and tracks its two caption buttons by hit-testing the mouse. PartRect
 * puts Close against the right edge and Minimise just left of it, and PartAt, used on move, press
 * and release, maps a point to one of them. hot_ follows the mouse for the hover fill, pressed_
 * records a left press on a button, and release runs onClose or onMinimise only when it lands on
 * the button that was pressed. A left press anywhere off the buttons goes to onPress_.
 */
#include "platform/kit/frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/kit/kit_texts.h"
#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"

namespace kit {
namespace {
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 28;
}  // namespace

Frame::Frame(const ControlSpec& entry, QWidget* window)
    : QWidget(window), caption_(entry.caption.value_or(Text(kKitDefaultFrameCaption))), onPress_(entry.onPress) {
    setFont(skin::FontFor(entry.font));
    setMouseTracking(true);
    setAutoFillBackground(false);
}

QRect Frame::PartRect(Part part) const {
    // Example: a frame 400 pixels wide gives right 399, Close at x 359..398 and Minimise at x
    // 319..358, both at y 1..28.
    const int right = width() - 1;
    switch (part) {
        case Part::Close: return QRect(right - kButtonWidth, 1, kButtonWidth, kButtonHeight);
        case Part::Minimise: return QRect(right - 2 * kButtonWidth, 1, kButtonWidth, kButtonHeight);
        case Part::None: break;
    }
    return {};
}

Frame::Part Frame::PartAt(QPoint point) const {
    if (PartRect(Part::Close).contains(point)) return Part::Close;
    if (PartRect(Part::Minimise).contains(point)) return Part::Minimise;
    return Part::None;
}

void Frame::PaintCaptionButton(QPainter& painter, Part part) const {
    const QRect box = PartRect(part);
    if (hot_ == part) {
        QColor fill = part == Part::Close ? skin::kCloseHover : skin::kButtonHover;
        // A hot button being pressed is filled darker; darker(120) divides the brightness by 1.2.
        if (pressed_ == part) fill = fill.darker(120);
        painter.fillRect(box, fill);
    }
    painter.setPen(QPen(hot_ == part ? QColor(Qt::white) : skin::kCaptionText, 1.2));
    const QPointF c = QRectF(box).center();
    if (part == Part::Close) {
        painter.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
        painter.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
    } else {
        painter.drawLine(QPointF(c.x() - 5, c.y() + 0.5), QPointF(c.x() + 5, c.y() + 0.5));
    }
}

void Frame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, skin::kWindowTop);
    background.setColorAt(1, skin::kWindowBottom);
    painter.fillRect(rect(), background);

    QLinearGradient band(0, 0, 0, skin::kCaptionBandHeight);
    band.setColorAt(0, QColor(255, 255, 255, 14));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, width(), skin::kCaptionBandHeight), band);

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(skin::kCaptionText);
    // The caption area leaves two buttons' width plus 8 pixels on each side, so the centred
    // caption stays centred on the window and clear of the buttons; a caption too long for it is
    // elided on the right.
    const QRect captionArea(2 * kButtonWidth + 8, 0, width() - 4 * kButtonWidth - 16, kButtonHeight + 2);
    const QString caption = painter.fontMetrics().elidedText(ToQString(caption_), Qt::ElideRight, captionArea.width());
    painter.drawText(captionArea, Qt::AlignCenter, caption);

    painter.setRenderHint(QPainter::Antialiasing);
    PaintCaptionButton(painter, Part::Minimise);
    PaintCaptionButton(painter, Part::Close);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(skin::kWindowBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Frame::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = PartAt(event->position().toPoint());
    if (pressed_ != Part::None) {
        update();
        return;
    }
    if (onPress_ != nullptr) onPress_();
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Part pressed = pressed_;
    pressed_ = Part::None;
    update();
    // A click counts only if the release lands on the very button that was pressed: dragging off
    // cancels it, and the pressed fill is cleared either way.
    if (pressed == Part::None || PartAt(event->position().toPoint()) != pressed) return;
    if (pressed == Part::Close && onClose) onClose();
    if (pressed == Part::Minimise && onMinimise) onMinimise();
}

void Frame::mouseMoveEvent(QMouseEvent* event) {
    const Part hot = PartAt(event->position().toPoint());
    if (hot != hot_) {
        hot_ = hot;
        update();
    }
}

void Frame::leaveEvent(QEvent*) {
    hot_ = Part::None;
    update();
}

}  // namespace kit
