/*
 * Compares a window's current Qt geometry, state and visibility with what its procedure was last
 * sent. It sends WM_MOVE, WM_SIZE or WM_SHOWWINDOW only for what differs, and keeps the last
 * report on the table's Window entry.
 */
#include "platform/wm/window_changes.h"

#include <cstdint>

#include "platform/wm/window_table.h"
#include "platform/wm/window_widget.h"

namespace wm {

LPARAM MakeLParam(int low, int high) {
    // Each value is cut to its low 16 bits, so negative coordinates keep their two's-complement
    // low half: -5 becomes 0xFFFB.
    const std::uint32_t packed = std::uint32_t(std::uint16_t(low)) | (std::uint32_t(std::uint16_t(high)) << 16);
    return LPARAM(packed);
}

void ReportGeometry(HWND handle) {
    Window* window = FindWindow(handle);
    if (!window || !window->widget) {
        return;
    }
    const QWidget* widget = window->widget;
    const QRect client = widget->geometry();
    ReportedGeometry now;
    now.known = true;
    now.clientX = client.x();
    now.clientY = client.y();
    now.width = client.width();
    now.height = client.height();
    now.sizeType = widget->isMinimized() ? SIZE_MINIMIZED : widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;

    const ReportedGeometry before = window->reported;
    window->reported = now;  // a handler that changes the window again compares against this state
    // An unknown earlier report counts as a change, so the first call sends both messages.
    const bool moved = !before.known || before.clientX != now.clientX || before.clientY != now.clientY;
    const bool sized = !before.known || before.width != now.width || before.height != now.height ||
                       before.sizeType != now.sizeType;
    if (moved) {
        SendMessageA(handle, WM_MOVE, 0, MakeLParam(now.clientX, now.clientY));
    }
    if (sized) {
        SendMessageA(handle, WM_SIZE, now.sizeType, MakeLParam(now.width, now.height));
    }
}

void ReportVisibility(HWND handle) {
    Window* window = FindWindow(handle);
    if (!window || !window->widget) {
        return;
    }
    const bool visible = window->widget->isVisible();
    // Equal to the last report, so nothing is sent; repeated show or hide events give one message.
    if (window->reportedVisible == visible) {
        return;
    }
    window->reportedVisible = visible;
    SendMessageA(handle, WM_SHOWWINDOW, visible ? 1 : 0, 0);
}

}  // namespace wm
