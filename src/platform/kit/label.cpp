#include "platform/kit/label.h"

#include <QPainter>

#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"

namespace kit {

Label::Label(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), caption_(entry.caption.value_or(Text())), colour_(skin::TextColourFor(entry.colour)),
      align_(entry.align) {
    setFont(skin::FontFor(entry.font));
    // Presses fall through to whatever lies beneath, so a label never swallows a drag on the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Label::SetCaption(const Text& caption) {
    caption_ = caption;
    update();
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(colour_);
    const int horizontal = align_ == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(rect(), horizontal | Qt::AlignVCenter | Qt::TextWordWrap, ToQString(caption_));
}

}  // namespace kit
