#include "platform/form/message_box.h"

#include <QMessageBox>

#include "platform/form/form_texts.h"
#include "platform/kit/qt_text.h"
#include "platform/kit/skin.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm_qt.h"

namespace form {
namespace {

MessageBoxHook& Hook() {
    static auto* hook = new MessageBoxHook;
    return *hook;
}

QString StyleSheet() {
    using namespace kit::skin;
    return QStringLiteral(
               "QMessageBox { background: %1; }"
               "QMessageBox QLabel { color: %2; font-size: 14px; }"
               "QPushButton { color: white; background: %3; border: 1px solid %4; border-radius: 5px;"
               "  min-width: 84px; min-height: 28px; font-size: 14px; }"
               "QPushButton:hover { background: %5; border-color: %6; }"
               "QPushButton:pressed { background: %7; }")
        .arg(kWindowTop.name(), kText.name(), kButton.name(), kButtonBorder.name(), kButtonHover.name(),
             kAccent.name(), kButtonDown.name());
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
    box.setStyleSheet(StyleSheet());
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
