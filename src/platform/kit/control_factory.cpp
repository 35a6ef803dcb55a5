#include "platform/kit/control_factory.h"

#include "platform/kit/button.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/edit_box.h"
#include "platform/kit/frame.h"
#include "platform/kit/group_box.h"
#include "platform/kit/label.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"

namespace kit {

QWidget* CreateControl(const ControlSpec& spec, QWidget* parent, int windowId) {
    StartUiThreadHandOff();
    QWidget* control = nullptr;
    switch (spec.kind) {
        case ControlKind::Frame: control = new Frame(spec, parent); break;
        case ControlKind::Label: control = new Label(spec, parent); break;
        case ControlKind::Button: control = new Button(spec, parent); break;
        case ControlKind::EditBox: control = new EditBox(spec, parent); break;
        case ControlKind::PictureBox: control = new PictureBox(spec, parent); break;
        case ControlKind::GroupBox: control = new GroupBox(spec, parent); break;
        case ControlKind::TcpClient: return nullptr;
    }
    if (spec.kind != ControlKind::Frame) control->setGeometry(spec.left, spec.top, spec.width, spec.height);
    control->setVisible(spec.visible);
    RegisterControl(ControlRef{windowId, spec.id}, control);
    return control;
}

}  // namespace kit
