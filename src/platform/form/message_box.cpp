#include "platform/form/message_box.h"

#include <QMessageBox>

#include "platform/form/dialog_skin.h"
#include "platform/form/form_texts.h"
#include "platform/kit/qt_text.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm_qt.h"

namespace form {
namespace {

MessageBoxHook& Hook() {
    static auto* hook = new MessageBoxHook;
    return *hook;
}

int ShowOnUiThread(const MessageBoxCall& call) {
    if (Hook()) return Hook()(call);
    QMessageBox box(wm::WidgetOf(call.owner));
    box.setWindowTitle(kit::ToQString(call.caption));
    QString text = kit::ToQString(call.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon((call.style & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    SkinDialog(box);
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
