#pragma once
// Whether the left mouse button is down right now.
class QWindow;

namespace wm {

// Asks the display server where it can (the desktop's own window move takes the pointer away from the
// program, so the program never sees the release); otherwise the toolkit's last known state.
bool IsLeftButtonDown(QWindow* window);

}  // namespace wm
