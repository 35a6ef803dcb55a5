// Window procedures and messages.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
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

// A message sent from another thread, handled on the UI thread while the sender waits. The wait is on a
// mutex of our own rather than Qt's blocking connection, so the thread checker sees the hand-off both ways.
// The handler's end, or its event being dropped undelivered, releases the sender.
std::mutex handoffMutex;
std::condition_variable handoffFinished;

LRESULT SendFromOtherThread(QCoreApplication* application, HWND handle, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    struct Handoff {
        bool done = false;
        LRESULT result = 0;
    };
    struct Job {
        std::shared_ptr<Handoff> handoff;
        HWND handle;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Job(std::shared_ptr<Handoff> h, HWND w, UINT m, WPARAM wp, LPARAM lp)
            : handoff(std::move(h)), handle(w), message(m), wParam(wp), lParam(lp) {}
        Job(Job&&) = default;
        ~Job() {
            if (!handoff) return;  // moved from
            std::lock_guard lock(handoffMutex);
            handoff->done = true;
            handoffFinished.notify_all();
        }
        void operator()() {
            std::unique_lock lock(handoffMutex);  // the sender made the job under it
            const HWND w = handle;
            const UINT m = message;
            const WPARAM wp = wParam;
            const LPARAM lp = lParam;
            lock.unlock();
            const LRESULT result = SendMessageA(w, m, wp, lp);
            lock.lock();
            handoff->result = result;
        }
    };
    const auto handoff = std::make_shared<Handoff>();
    std::unique_lock lock(handoffMutex);
    QMetaObject::invokeMethod(application, Job(handoff, handle, message, wParam, lParam), Qt::QueuedConnection);
    handoffFinished.wait(lock, [&] { return handoff->done; });
    return handoff->result;
}

}  // namespace

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        // From another thread: handled on the UI thread while the sender waits.
        if (!IsLiveHandle(handle)) {
            return 0;
        }
        return SendFromOtherThread(application, handle, message, wParam, lParam);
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
