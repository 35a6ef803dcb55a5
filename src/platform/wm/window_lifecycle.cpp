// Creating and destroying windows.
#include <QApplication>
#include <algorithm>

#include "platform/codepage/codepage.h"
#include "platform/wm/window_changes.h"
#include "platform/wm/window_classes.h"
#include "platform/wm/window_table.h"
#include "platform/wm/window_widget.h"
#include "platform/wm/wm.h"

namespace wm {
namespace {

// Layered windows replace Qt::Window with a frameless tool window, so WS_POPUP has no effect on
// them. WS_EX_TRANSPARENT only counts together with WS_EX_LAYERED.
Qt::WindowFlags FlagsFor(std::uint32_t exStyle, std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Window;
    if (exStyle & WS_EX_LAYERED) {
        // A picture of its own, no frame, no task-bar entry.
        flags = Qt::Tool | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TRANSPARENT) {
            flags |= Qt::WindowTransparentForInput;
        }
    } else if (style & WS_POPUP) {
        flags |= Qt::FramelessWindowHint;
    }
    if (exStyle & WS_EX_NOACTIVATE) {
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

}  // namespace

HWND CreateWindowExA(std::uint32_t exStyle, const char* className, const char* windowName, std::uint32_t style,
                     int x, int y, int width, int height, HWND parent, std::uintptr_t menu, HINSTANCE instance,
                     void* param) {
    const std::optional<WNDPROC> procedure = ClassProcedure(instance, className);
    // Fails when the class is unknown or when the application is not a QApplication, which widgets
    // need.
    if (!procedure || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return 0;
    }
    // A non-zero parent must be a live window. It becomes the owner, not a Qt parent, so the
    // widget stays top-level.
    if (parent != 0 && !FindWindow(parent)) {
        return 0;
    }

    Window& window = AddWindow();
    const HWND handle = window.handle;
    window.procedure = *procedure;
    window.exStyle = exStyle;
    window.owner = parent;
    auto* widget = new WindowWidget(handle, FlagsFor(exStyle, style), (exStyle & WS_EX_LAYERED) != 0);
    window.widget = widget;
    if (exStyle & WS_EX_NOACTIVATE) {
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    if (windowName) {
        widget->setWindowTitle(QString::fromStdU16String(codepage::Cp936ToUtf16(windowName)));
    }
    widget->move(x, y);
    // Negative sizes are clamped to 0 for the widget, while CREATESTRUCTA still carries the values
    // as given.
    widget->resize(std::max(width, 0), std::max(height, 0));
    if (style & WS_DISABLED) {
        widget->setEnabled(false);
    }
    if (parent != 0) {
        FindWindow(parent)->owned.push_back(handle);
    }

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A procedure that returns -1 from WM_CREATE vetoes creation: the window is destroyed and 0
    // returned.
    if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    // The procedure may have destroyed the window during WM_CREATE, so every later step looks the
    // handle up again.
    if (!FindWindow(handle)) {
        return 0;
    }
    ReportGeometry(handle);
    if ((style & WS_VISIBLE) && FindWindow(handle)) {
        ShowWindow(handle, (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    }
    return FindWindow(handle) ? handle : 0;
}

int DestroyWindow(HWND handle) {
    Window* window = FindWindow(handle);
    // The destroying flag makes a nested DestroyWindow, from a WM_DESTROY handler or an owned
    // window, return 0 instead of recursing.
    if (!window || window->destroying) {
        return 0;
    }
    window->destroying = true;
    // Copied because each owned window's destruction erases it from this list.
    const std::vector<HWND> owned = window->owned;
    for (HWND child : owned) {
        DestroyWindow(child);
    }
    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);

    // Looked up again after running procedures, as the table requires. The destroying flag means
    // no nested call removed this window.
    window = FindWindow(handle);
    if (Window* owner = FindWindow(window->owner)) {
        std::erase(owner->owned, handle);
    }
    WindowWidget* widget = window->widget;
    RemoveWindow(handle);  // properties go with it
    // Retire hides the widget and defers its deletion until no message to it is still running.
    widget->Retire();
    return 1;
}

int IsWindow(HWND handle) {
    return FindWindow(handle) != nullptr ? 1 : 0;
}

}  // namespace wm
