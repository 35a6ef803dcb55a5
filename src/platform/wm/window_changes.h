#pragma once
// Turns changes of the real window into messages for its procedure, each change once, whoever made it.
#include "platform/wm/wm.h"

namespace wm {

// Sends WM_MOVE when the client area's origin moved and WM_SIZE when its size or the window's state
// (minimised, maximised, restored) changed since the last report.
void ReportGeometry(HWND window);
// Sends WM_SHOWWINDOW when the visibility differs from the last report (changes the desktop made).
void ReportVisibility(HWND window);

// Packs two 16-bit values as a message's lParam, low first.
LPARAM MakeLParam(int low, int high);

}  // namespace wm
