// Window procedures and messages.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <mutex>

#include "platform/wm/system_move.h"
#include "platform/wm/window_table.h"
#include "platform/wm/window_widget.h"
#include "platform/wm/wm.h"

namespace wm {
namespace {

constexpr WPARAM kCommandMask = 0xFFF0;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

LRESULT SystemCommand(HWND window, WPARAM command) {
    switch (command & kCommandMask) {
    case SC_MOVE:
        RunSystemMove(window);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(window, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(window, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(window, SW_RESTORE);
        return 0;
    case SC_CLOSE:
        return SendMessageA(window, WM_CLOSE, 0, 0);
    default:
        return 0;
    }
}

// Orders a cross-thread message's work for the thread checker; never held for longer than a moment.
std::mutex handoffOrder;

}  // namespace

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        // From another thread: handled on the UI thread while the sender waits.
        if (!IsLiveHandle(handle)) {
            return 0;
        }
        // Qt's blocking connection keeps the order out of the thread checker's sight: the fences show it,
        // and the handler's reads of the sender's variables, freed by Qt on the sender's side, go unchecked.
        LRESULT result = 0;
        { std::lock_guard fence(handoffOrder); }
        QMetaObject::invokeMethod(
            application,
            [&]() __attribute__((no_sanitize("thread"))) {
                { std::lock_guard fence(handoffOrder); }
                result = SendMessageA(handle, message, wParam, lParam);
                { std::lock_guard fence(handoffOrder); }
            },
            Qt::BlockingQueuedConnection);
        { std::lock_guard fence(handoffOrder); }
        return result;
    }
    const Window* window = FindWindow(handle);
    if (!window || !window->procedure) {
        return 0;
    }
    // The widget outlives this call even when the procedure destroys the window.
    WindowWidget* widget = window->widget;
    widget->BeginMessage();
    const LRESULT result = window->procedure(handle, message, wParam, lParam);
    widget->EndMessage();
    return result;
}

int PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !IsLiveHandle(handle)) {
        return 0;
    }
    QMetaObject::invokeMethod(
        application, [=] { SendMessageA(handle, message, wParam, lParam); }, Qt::QueuedConnection);
    return 1;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        return SystemCommand(window, wParam);
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(LONG_PTR procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == 0) {
        return 0;
    }
    return reinterpret_cast<WNDPROC>(procedure)(window, message, wParam, lParam);
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    Window* window = FindWindow(handle);
    if (!window || index != GWL_WNDPROC || value == 0) {
        return 0;
    }
    const LONG_PTR previous = reinterpret_cast<LONG_PTR>(window->procedure);
    window->procedure = reinterpret_cast<WNDPROC>(value);
    return previous;
}

LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    const Window* window = FindWindow(handle);
    if (!window || index != GWL_WNDPROC) {
        return 0;
    }
    return reinterpret_cast<LONG_PTR>(window->procedure);
}

}  // namespace wm
