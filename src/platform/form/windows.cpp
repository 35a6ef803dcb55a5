/*
 * Loads program windows from templates through one registered window class whose procedure keeps
 * the record of every live window. LoadWindow fills `pending` before CreateWindowExA, and the
 * WM_CREATE that arrives during that call copies it into `windows` under the new native handle;
 * BuildControls then fills the window, and the created event runs before it is shown. WM_DESTROY
 * undoes all of it: the record goes, the window's connection controls close, and any modal or main
 * loop waiting on the window is ended. Look-ups read `windows` inside kit::RunOnUiThread.
 */
#include "platform/form/windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <vector>

#include "platform/form/fatal_report.h"
#include "platform/form/form_texts.h"
#include "platform/form/tcp_client.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/frame.h"
#include "platform/kit/ui_thread.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"

namespace form {
namespace {

constexpr const char* kWindowClass = "Velmora.Form";

// One per live window. modalLoop is set only while LoadModalDialog runs this window's nested loop,
// so WM_DESTROY can end it.
struct LoadedWindow {
    int id = 0;
    const WindowTemplate* source = nullptr;
    QEventLoop* modalLoop = nullptr;
};

// Keyed by native handle; ids are found by a linear scan in FindById.
std::map<WindowHandle, LoadedWindow> windows;
// Pre-incremented before use, so the first window gets id 1 and 0 stays free to mean "no window".
int nextWindowId = 0;
// WM_CREATE copies this, so it must be filled before CreateWindowExA is called.
LoadedWindow pending;          // the window being created, until its WM_CREATE
QEventLoop* mainLoop = nullptr;

std::function<void(int)>& DialogHook() {
    static auto* hook = new std::function<void(int)>;
    return *hook;
}

// handle is written only on a match, so callers start it at 0 and read 0 as "gone".
LoadedWindow* FindById(int id, WindowHandle* handle = nullptr) {
    for (auto& [h, w] : windows) {
        if (w.id == id) {
            if (handle) *handle = h;
            return &w;
        }
    }
    return nullptr;
}

wm::LRESULT FormWindowProc(wm::HWND handle, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam) {
    switch (message) {
        case wm::WM_CREATE:
            windows[handle] = pending;
            return 0;
        case wm::WM_DESTROY: {
            const auto found = windows.find(handle);
            if (found == windows.end()) break;
            // Copied before the erase, which destroys the map's copy.
            const LoadedWindow gone = found->second;
            windows.erase(found);
            kit::ForgetWindow(gone.id);
            DestroyTcpClients(gone.id);
            if (gone.modalLoop) gone.modalLoop->exit(0);
            // Ending the main loop makes RunMessageLoop return once the last program window is
            // gone.
            if (windows.empty() && mainLoop) mainLoop->exit(0);
            return 0;
        }
        default:
            break;
    }
    return wm::DefWindowProcA(handle, message, wParam, lParam);
}

bool RegisterWindowClass() {
    const wm::HINSTANCE module = wm::GetModuleHandleA(nullptr);
    wm::WNDCLASSEXA existing;
    // An existing class is reused, so loading many windows registers it only once.
    if (wm::GetClassInfoExA(module, kWindowClass, &existing)) return true;
    wm::WNDCLASSEXA wc;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &FormWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kWindowClass;
    return wm::RegisterClassExA(&wc) != 0;
}

// Puts the template's controls into the window: the frame (or a plain surface) over the whole window,
// every other control on it or in its group box.
bool BuildControls(const WindowTemplate& source, int id, wm::HWND handle) {
    QWidget* top = wm::WidgetOf(handle);
    if (top == nullptr) return false;
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);

    QWidget* surface = nullptr;
    std::map<int, QWidget*> made;
    for (const kit::ControlSpec& entry : source.controls) {
        // Only the first Frame entry becomes the surface; later Frame entries are skipped here and
        // in the second pass.
        if (entry.kind != kit::ControlKind::Frame || surface != nullptr) continue;
        auto* frame = static_cast<kit::Frame*>(kit::CreateControl(entry, top, id));
        // Posting rather than destroying lets the frame's handler return before the window goes.
        frame->onClose = [handle] { wm::PostMessageA(handle, wm::WM_CLOSE, 0, 0); };
        frame->onMinimise = [handle] { wm::ShowWindow(handle, wm::SW_MINIMIZE); };
        surface = frame;
        made[entry.id] = frame;
    }
    if (surface == nullptr) surface = new QWidget(top);
    layout->addWidget(surface);

    // Entries are built in template order, and a parent must come earlier and have produced a
    // widget: a child listed before its parent, or under a connection control, fails the whole
    // build, and LoadWindow then destroys the window.
    for (const kit::ControlSpec& entry : source.controls) {
        if (entry.kind == kit::ControlKind::Frame) continue;
        if (entry.kind == kit::ControlKind::TcpClient) {
            CreateTcpClient(ControlRef{id, entry.id}, entry.onData);
            continue;
        }
        QWidget* parent = surface;
        if (entry.parent != 0) {
            const auto found = made.find(entry.parent);
            if (found == made.end()) return false;
            parent = found->second;
        }
        if (QWidget* control = kit::CreateControl(entry, parent, id)) made[entry.id] = control;
    }
    return true;
}

// Creates the window hidden with its controls; its id, or 0 when it cannot be made.
int LoadWindow(const WindowTemplate& source, wm::HWND owner) {
    if (!RegisterWindowClass()) return 0;
    // The id is taken even when creation fails, so ids are never reused.
    pending = LoadedWindow{++nextWindowId, &source, nullptr};
    const wm::HWND handle =
        wm::CreateWindowExA(0, kWindowClass, source.title.c_str(), wm::WS_POPUP, source.left, source.top,
                            source.width, source.height, owner, 0, wm::GetModuleHandleA(nullptr), nullptr);
    if (handle == 0) return 0;
    if (!BuildControls(source, pending.id, handle)) {
        wm::DestroyWindow(handle);
        return 0;
    }
    // The record exists already: WM_CREATE stored it during CreateWindowExA.
    return windows.at(handle).id;
}

// Raises the created event; true when the window is still there afterwards.
bool RaiseCreated(const WindowTemplate& source, int id) {
    // A handler may destroy the window, which is why the window is looked up again.
    if (source.onCreated != nullptr) source.onCreated();
    return WindowHandleOf(id) != 0;
}

}  // namespace

int LoadStartWindow(const WindowTemplate* window) {
    const int id = window == nullptr ? 0 : LoadWindow(*window, 0);
    if (id == 0) FatalError(0, kFormStartWindowLoadFailed);
    if (RaiseCreated(*window, id)) wm::ShowWindow(WindowHandleOf(id), wm::SW_SHOW);
    return id;
}

void LoadModalDialog(const WindowTemplate& window) {
    // The active window becomes the owner only when it is one of the program's windows.
    const wm::HWND owner = wm::HandleOf(QApplication::activeWindow());
    const int id = LoadWindow(window, windows.count(owner) ? owner : 0);
    if (id == 0 || !RaiseCreated(window, id)) return;

    std::vector<wm::HWND> disabled;
    WindowHandle dialog = 0;
    LoadedWindow* record = FindById(id, &dialog);
    // Only windows enabled now are disabled and remembered, so one already disabled stays disabled
    // afterwards.
    for (const auto& [handle, other] : windows) {
        if (handle != dialog && wm::IsWindowEnabled(handle)) {
            wm::EnableWindow(handle, 0);
            disabled.push_back(handle);
        }
    }
    QEventLoop loop;
    // WM_DESTROY reads this to exit the loop; the record's address stays valid while other windows
    // are added to the map.
    record->modalLoop = &loop;
    wm::ShowWindow(dialog, wm::SW_SHOW);
    if (DialogHook()) {
        // The zero-delay timer runs the hook from inside loop.exec, after the dialog is shown; it
        // checks again that the dialog still exists.
        QTimer::singleShot(0, [id] {
            if (DialogHook() && WindowHandleOf(id) != 0) DialogHook()(id);
        });
    }
    // If the dialog is already gone, its WM_DESTROY has passed and nothing would ever exit the
    // loop.
    if (WindowHandleOf(id) != 0) loop.exec();
    for (wm::HWND handle : disabled) {
        if (wm::IsWindow(handle)) wm::EnableWindow(handle, 1);
    }
}

void RunMessageLoop() {
    // With no window, no WM_DESTROY would ever exit the loop.
    if (windows.empty()) return;
    QEventLoop loop;
    mainLoop = &loop;
    loop.exec();
    // Cleared so a later WM_DESTROY does not reach a loop that has ended.
    mainLoop = nullptr;
}

int LoadedWindowId(const WindowTemplate& window) {
    int newest = 0;
    kit::RunOnUiThread([&] {
        for (const auto& [handle, loaded] : windows) {
            // Ids only grow, so the highest id is the newest window.
            if (loaded.source == &window && loaded.id > newest) newest = loaded.id;
        }
    });
    return newest;
}

WindowHandle WindowHandleOf(int windowId) {
    WindowHandle handle = 0;
    kit::RunOnUiThread([&] { FindById(windowId, &handle); });
    return handle;
}

void DestroyWindowLater(int windowId) {
    if (const WindowHandle handle = WindowHandleOf(windowId)) wm::PostMessageA(handle, wm::WM_CLOSE, 0, 0);
}

int LiveWindowCount() {
    int count = 0;
    kit::RunOnUiThread([&] { count = static_cast<int>(windows.size()); });
    return count;
}

void SetDialogHook(std::function<void(int windowId)> hook) { DialogHook() = std::move(hook); }

}  // namespace form
