/*
 * Draws a group box as a rounded panel with a top-to-bottom gradient, a one-pixel border and its
 * caption at the top left, and lets presses pass on.
 */
#include "platform/kit/group_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"

namespace kit {

GroupBox::GroupBox(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), caption_(entry.caption.value_or(Text())) {
    setFont(skin::FontFor(entry.font));
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the antialiased one-pixel border on whole pixels, so the widget's
    // edges do not cut it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, skin::kCornerRadius + 2, skin::kCornerRadius + 2);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, skin::kPanel.lighter(106));
    gradient.setColorAt(1, skin::kPanel);
    painter.fillPath(shape, gradient);
    painter.setPen(QPen(skin::kPanelBorder, 1));
    painter.drawPath(shape);
    if (!caption_.empty()) {
        painter.setPen(skin::kCaptionText);
        painter.drawText(rect().adjusted(10, 4, -10, 0), Qt::AlignLeft | Qt::AlignTop, ToQString(caption_));
    }
}

// An ignored press propagates to the parent widget, so the control beneath gets it.
void GroupBox::mousePressEvent(QMouseEvent* event) { event->ignore(); }

}  // namespace kit
