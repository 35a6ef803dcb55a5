#pragma once
// Makes the widget of one template control and registers it under its window and control id.
#include <QWidget>

#include "platform/kit/control_spec.h"

namespace kit {

// The new control, a child of parent, placed and in its initial state; null for kinds without a
// visible part.
QWidget* CreateControl(const ControlSpec& entry, QWidget* parent, int windowId);

}  // namespace kit
