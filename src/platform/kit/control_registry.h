#pragma once
// Which widget stands for which window-and-control reference. Used on the UI thread only.
#include <QWidget>

#include "base/window_ref.h"

namespace kit {

void RegisterControl(ControlRef ref, QWidget* control);
// The control's widget, or null when the reference names none (or its window is gone).
QWidget* FindControl(ControlRef ref);
// Forgets every control of a window that is going away.
void ForgetWindow(int windowId);

}  // namespace kit
