#pragma once
// Moving a window with the mouse, as a drag on its caption would.
#include "platform/wm/wm.h"

namespace wm {

// Lets the user move the window while the left mouse button stays down, and returns when it is
// released. The desktop moves the window where it can; otherwise the window follows the mouse. Every
// window's events keep flowing meanwhile.
void RunSystemMove(HWND window);

}  // namespace wm
