/*
 * Keeps the box's text in content_ and mirrors it into a frameless inner QLineEdit, which reports
 * typing back into content_. SetContent and Insert change content_ and call ShowContent, which
 * copies it into the field unless the box is hidden; a hidden box only marks itself stale, and
 * showEvent catches up. Painting draws a rounded well behind the field, with an accent border
 * while the field has focus or the mouse is over the box.
 */
#include "platform/kit/edit_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"

namespace kit {

EditBox::EditBox(const ControlSpec& entry, QWidget* parent)
    : QWidget(parent), content_(entry.caption.value_or(Text())), field_(new QLineEdit(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(field_);
    field_->setFrame(false);
    field_->setFont(skin::FontFor(entry.font));
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, skin::TextColourFor(entry.colour));
    palette.setColor(QPalette::Highlight, skin::kAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    field_->setPalette(palette);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusProxy(field_);
    field_->installEventFilter(this);
    setAttribute(Qt::WA_Hover);
    // textEdited comes from user edits, so content_ follows typing but is not rewritten by
    // ShowContent's setText.
    QObject::connect(field_, &QLineEdit::textEdited, this, [this](const QString& shown) {
        content_ = FromQString(shown);
    });
    ShowContent();
}

void EditBox::SetContent(const Text& content) {
    content_ = content;
    ShowContent();
}

void EditBox::Insert(int position, const Text& text) {
    // Example: with 5 bytes of content, position 5 inserts at the end, and 6 or -1 appends, which
    // ends the same way.
    if (position < 0 || static_cast<std::size_t>(position) > content_.size()) {
        content_ += text;
    } else {
        content_.insert(static_cast<std::size_t>(position), text);
    }
    ShowContent();
}

void EditBox::ShowContent() {
    // A hidden box lays nothing out: as a scratch buffer it may take thousands of appends.
    if (isHidden()) {
        shownStale_ = true;
        return;
    }
    shownStale_ = false;
    // Blocks every signal of the field while its text is replaced, so no listener sees the content
    // being shown.
    const QSignalBlocker blocker(field_);
    field_->setText(ToQString(content_));
}

void EditBox::showEvent(QShowEvent* event) {
    if (shownStale_) ShowContent();
    QWidget::showEvent(event);
}

bool EditBox::eventFilter(QObject* watched, QEvent* event) {
    // Focus lands on the field, not on this widget, so the filter repaints the border when it
    // moves.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::eventFilter(watched, event);
}

void EditBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(shape, skin::kWell);
    const bool active = field_->hasFocus() || underMouse();
    painter.setPen(QPen(active ? skin::kAccent : skin::kButtonBorder, 1));
    painter.drawPath(shape);
}

}  // namespace kit
