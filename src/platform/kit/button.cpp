/*
 * Draws a push button and turns mouse events into clicks. paintEvent fills a rounded shape whose
 * colours follow three states: disabled, pressed while the pointer is inside, and hovered. The
 * press, move, enter and leave handlers keep pressed_ and inside_ current and repaint on every
 * change. A release counts as a click only when the button got the press, is still enabled and the
 * release point lies inside it.
 */
#include "platform/kit/button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"

namespace kit {

Button::Button(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), caption_(entry.caption.value_or(Text())), colour_(skin::TextColourFor(entry.colour)),
      onClick_(entry.onClick) {
    setFont(skin::FontFor(entry.font));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setEnabled(!entry.disabled);
}

void Button::SetDisabled(bool disabled) {
    setEnabled(!disabled);
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres, so antialiasing keeps it
    // sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, skin::kCornerRadius, skin::kCornerRadius);

    QColor fill = skin::kButton;
    QColor border = skin::kButtonBorder;
    QColor text = colour_;
    // Disabled outranks every other state. A held press shows only while the pointer stays inside;
    // dragging out shows the plain colours.
    if (!isEnabled()) {
        fill = skin::kDisabledFill;
        border = skin::kPanelBorder;
        text = skin::kDisabledText;
    } else if (pressed_ && inside_) {
        fill = skin::kButtonDown;
        border = skin::kAccent;
    } else if (inside_) {
        fill = skin::kButtonHover;
        border = skin::kAccent;
    }
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    // An enabled button's top is 12% lighter than its bottom; a disabled one is flat.
    gradient.setColorAt(0, fill.lighter(isEnabled() ? 112 : 100));
    gradient.setColorAt(1, fill);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);

    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, ToQString(caption_));
}

void Button::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    // A press always lands within the widget, so inside_ is set to match.
    inside_ = true;
    update();
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The release position is tested directly, not through inside_, which enter and leave events
    // may have changed.
    const bool click = pressed_ && isEnabled() && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    // pressed_ is cleared and a repaint requested before the handler runs, so the handler sees the
    // button already released.
    if (click && onClick_ != nullptr) onClick_();
}

void Button::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void Button::enterEvent(QEnterEvent*) {
    inside_ = true;
    update();
}

void Button::leaveEvent(QEvent*) {
    inside_ = false;
    update();
}

void Button::changeEvent(QEvent* event) {
    // A button disabled during a press loses that press, so enabling it again and releasing cannot
    // raise a click.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) pressed_ = false;
    QWidget::changeEvent(event);
}

}  // namespace kit
