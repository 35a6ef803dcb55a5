/*
 * Builds the kit widget for a ControlSpec according to its kind. It then sets the widget's
 * geometry and visibility and registers it under its window and control id, so that FindControl
 * can reach it later.
 */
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

QWidget* CreateControl(const ControlSpec& entry, QWidget* parent, int windowId) {
    StartUiThreadHandOff();
    QWidget* control = nullptr;
    switch (entry.kind) {
        case ControlKind::Frame: control = new Frame(entry, parent); break;
        case ControlKind::Label: control = new Label(entry, parent); break;
        case ControlKind::Button: control = new Button(entry, parent); break;
        case ControlKind::EditBox: control = new EditBox(entry, parent); break;
        case ControlKind::PictureBox: control = new PictureBox(entry, parent); break;
        case ControlKind::GroupBox: control = new GroupBox(entry, parent); break;
        // A connection control returns before placement and registration, so no widget is ever
        // found for it.
        case ControlKind::TcpClient: return nullptr;
    }
    // Frames skip the template geometry; every other kind takes its left, top, width and height.
    if (entry.kind != ControlKind::Frame) control->setGeometry(entry.left, entry.top, entry.width, entry.height);
    control->setVisible(entry.visible);
    RegisterControl(ControlRef{windowId, entry.id}, control);
    return control;
}

}  // namespace kit
