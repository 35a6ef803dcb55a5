#include "platform/form/message_box.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

#include "platform/form/dialog_skin.h"
#include "platform/form/form_texts.h"
#include "platform/form/message_text.h"
#include "platform/kit/qt_text.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm_qt.h"

namespace form {
namespace {

MessageBoxHook& Hook() {
    static auto* hook = new MessageBoxHook;
    return *hook;
}

// Room for the window manager's frame around a box.
constexpr int kWindowFrameAllowance = 48;

QLabel* LabelShowing(QMessageBox& box, const QString& text) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

// Sets the message on the box, fitted to the room the box may take on its screen: as wide as the box sets
// a message unwrapped (half the screen, at most 500 pixels) and as tall as the screen, less what the box
// puts beside, above and below its message and the window manager's frame. The box's own label measures
// the fit; where it needs more than the font promised, the message is fitted again in less room.
void SetFittedMessage(QMessageBox& box, const Text& message) {
    const QRect screen = box.screen()->availableGeometry();
    const QSize most(std::min(screen.width() / 2, 500), screen.height() - kWindowFrameAllowance);
    // Wider than the buttons, so that the message's column sets the box's width; Latin and Chinese.
    const QString probe = QString(30, QLatin1Char('M')) + QString(10, QChar(0x56FE));
    box.setText(probe);
    QLabel* label = LabelShowing(box, probe);
    if (label == nullptr) {  // not the toolkit's box as we know it: half the room in the box's font
        const QFontMetrics metrics(box.font());
        box.setText(FitMessageText(message, box.font(), most.width() / 2, most.height() / 2 / metrics.lineSpacing()));
        return;
    }
    label->ensurePolished();
    box.layout()->activate();
    const QSize line = label->sizeHint();
    const QSize room = most - (box.layout()->minimumSize() - line);
    int width = room.width();
    int lines = room.height() / std::max(line.height(), 1);
    for (int attempt = 0; attempt < 3; ++attempt) {
        box.setText(FitMessageText(message, label->font(), width, lines));
        const QSize need = label->sizeHint();
        if (need.width() <= room.width() && need.height() <= room.height()) return;
        width -= std::max(need.width() - room.width(), 0);
        if (need.height() > room.height()) lines = lines * room.height() / need.height();
    }
}

int ShowOnUiThread(const MessageBoxCall& call) {
    if (Hook()) return Hook()(call);
    QMessageBox box(wm::WidgetOf(call.owner));
    box.setWindowTitle(kit::ToQString(call.caption));
    box.setTextFormat(Qt::PlainText);
    box.setIcon((call.style & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    SkinDialog(box);
    // However long the message, the box fits the screen and lays out no more than it shows.
    SetFittedMessage(box, call.text);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}

}  // namespace

int ShowMessageBox(const Text& text, int style, std::optional<Text> caption, std::optional<WindowHandle> owner) {
    MessageBoxCall call;
    call.text = text;
    call.caption = caption.value_or(Text(kFormDefaultMessageCaption));
    call.style = (style & MB_SYSTEMMODAL) ? style : (style | MB_TASKMODAL);
    call.owner = owner.value_or(0);
    int answer = IDOK;
    kit::RunOnUiThread([&] { answer = ShowOnUiThread(call); });
    return answer;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    kit::RunOnUiThread([&] { Hook() = std::move(hook); });
}

}  // namespace form
