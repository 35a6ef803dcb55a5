// Placement and state: showing, hiding, minimising, maximising, enabling, moving and sizing windows.
#include <algorithm>

#include "platform/wm/window_changes.h"
#include "platform/wm/window_table.h"
#include "platform/wm/window_widget.h"
#include "platform/wm/wm.h"

namespace wm {
namespace {

// The insert-after value that sends a window to the bottom; any other value raises it.
constexpr HWND HWND_BOTTOM = 1;

// What a show command does: hide, or change the state by clearing and then setting flags, plus
// whether to activate.
struct ShowCommand {
    bool hide = false;
    bool activate = false;
    Qt::WindowStates clear;
    Qt::WindowStates set;
};

ShowCommand Interpret(int command, Qt::WindowStates state) {
    const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized;
    switch (command) {
    case SW_HIDE:
        return {true, false, {}, {}};
    case SW_SHOWNORMAL:
        return {false, true, sized, {}};
    case SW_SHOWNOACTIVATE:
        return {false, false, sized, {}};
    case SW_SHOWMINIMIZED:
        return {false, true, {}, Qt::WindowMinimized};
    case SW_MINIMIZE:
        return {false, false, {}, Qt::WindowMinimized};
    case SW_MAXIMIZE:
        return {false, true, Qt::WindowMinimized, Qt::WindowMaximized};
    // For a window that is both maximised and minimised, SW_RESTORE clears only the minimised
    // flag, so it comes back maximised. A second SW_RESTORE then clears the maximised flag.
    case SW_RESTORE:
        // Out of the minimised state back to what it was before; otherwise out of the maximised state.
        return {false, true, (state & Qt::WindowMinimized) ? Qt::WindowStates(Qt::WindowMinimized) : sized, {}};
    case SW_SHOWNA:
        return {false, false, {}, {}};
    case SW_SHOW:
    default:
        return {false, true, {}, {}};
    }
}

}  // namespace

int ShowWindow(HWND handle, int command) {
    Window* window = FindWindow(handle);
    if (!window) {
        return 0;
    }
    WindowWidget* widget = window->widget;  // lives until control returns to the event loop
    const bool wasVisible = widget->isVisible();
    const ShowCommand show = Interpret(command, widget->windowState());
    if (show.hide) {
        widget->hide();
        // Like every path here, hiding returns whether the window was visible before.
        return wasVisible ? 1 : 0;
    }
    // WS_EX_NOACTIVATE overrides any command's activation.
    const bool activate = show.activate && !(window->exStyle & WS_EX_NOACTIVATE);
    const Qt::WindowStates state = (widget->windowState() & ~show.clear) | show.set;
    if (state != widget->windowState()) {
        widget->setWindowState(state);
    }
    if (widget->handle() == 0) {
        return wasVisible ? 1 : 0;
    }
    if (!wasVisible) {
        // The widget's own WA_ShowWithoutActivating, set for WS_EX_NOACTIVATE windows, is
        // preserved. The attribute is turned on just for this show when activation is not wanted,
        // then restored.
        const bool quiet = widget->testAttribute(Qt::WA_ShowWithoutActivating);
        widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet || !activate);
        widget->show();
        widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    } else if (activate) {
        widget->activateWindow();
    }
    return wasVisible ? 1 : 0;
}

int IsWindowVisible(HWND handle) {
    const Window* window = FindWindow(handle);
    return window && window->widget->isVisible() ? 1 : 0;
}

int IsZoomed(HWND handle) {
    const Window* window = FindWindow(handle);
    // A window minimised from the maximised state keeps both flags; it counts as iconic, not
    // zoomed.
    return window && window->widget->isMaximized() && !window->widget->isMinimized() ? 1 : 0;
}

int IsIconic(HWND handle) {
    const Window* window = FindWindow(handle);
    return window && window->widget->isMinimized() ? 1 : 0;
}

int EnableWindow(HWND handle, int enable) {
    const Window* window = FindWindow(handle);
    if (!window) {
        return 0;
    }
    // Returns the previous state: 1 when the window was disabled before this call, whatever enable
    // is.
    const bool wasDisabled = !window->widget->isEnabled();
    window->widget->setEnabled(enable != 0);
    return wasDisabled ? 1 : 0;
}

int IsWindowEnabled(HWND handle) {
    const Window* window = FindWindow(handle);
    return window && window->widget->isEnabled() ? 1 : 0;
}

int GetWindowRect(HWND handle, RECT* rect) {
    const Window* window = FindWindow(handle);
    if (!window || !rect) {
        return 0;
    }
    const QRect frame = window->widget->frameGeometry();
    *rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return 1;
}

int SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* window = FindWindow(handle);
    if (!window) {
        return 0;
    }
    WindowWidget* widget = window->widget;
    if (!(flags & SWP_NOMOVE)) {
        widget->move(x, y);  // a top-level widget's position is its frame's
    }
    if (!(flags & SWP_NOSIZE)) {
        // The given size is the frame's, so the frame's extra width and height come off before
        // resizing the client, clamped at 0. With 8 by 30 of frame, 400 by 300 gives a 392 by 270
        // client.
        const QSize frame = widget->frameGeometry().size() - widget->geometry().size();
        widget->resize(std::max(width - frame.width(), 0), std::max(height - frame.height(), 0));
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_BOTTOM) {
            widget->lower();
        } else {
            widget->raise();
        }
    }
    if (!(flags & SWP_NOACTIVATE) && widget->isVisible() && !(window->exStyle & WS_EX_NOACTIVATE)) {
        widget->activateWindow();
    }
    // The move and resize events may already have reported. Comparing with the last report keeps
    // each change to one message.
    ReportGeometry(handle);
    return 1;
}

}  // namespace wm
