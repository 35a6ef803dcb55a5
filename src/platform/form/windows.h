#pragma once
// Loading windows from templates, the message loop, and the windows' life. Every loaded window gets its
// own window id; its controls keep their template ids. UI thread only, except the look-ups, which other
// threads may use too (they are answered on the UI thread).
#include <functional>

#include "base/window_ref.h"
#include "platform/form/window_template.h"

namespace form {

// Loads the program's start window: an ordinary window, created hidden with its controls; the created
// event runs; then the window is shown unless a handler has destroyed it (or ended the program). A
// window that cannot be loaded ends the program through the fatal report "载入启动窗口失败".
int LoadStartWindow(const WindowTemplate* window);

// Loads a window as a modal dialog: every other program window is disabled while it is open, and a
// nested loop keeps dispatching every window's events until the dialog has been destroyed; then the
// windows it disabled are enabled again. Returns once the dialog is gone.
void LoadModalDialog(const WindowTemplate& window);

// Runs the message loop while at least one program window is alive; returns when the last one is gone.
void RunMessageLoop();

// The id of the newest live window loaded from the template; 0 when none is alive.
int LoadedWindowId(const WindowTemplate& window);
// The native handle of a loaded window; 0 when it is gone.
WindowHandle WindowHandleOf(int windowId);
// Posts a close request: the window is destroyed after the current handler has returned.
void DestroyWindowLater(int windowId);
// Program windows alive now (message boxes and windows of other kinds do not count).
int LiveWindowCount();

// Test hook: runs inside the modal loop, once the dialog is shown, with the dialog's window id.
void SetDialogHook(std::function<void(int windowId)> hook);

}  // namespace form
