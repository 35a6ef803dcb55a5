#pragma once
// The table of live windows. Internal to the window manager; UI thread only, except IsLiveHandle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/wm/wm.h"

namespace wm {

class WindowWidget;

// What the desktop was last told about a window, so that every real change is reported once.
struct ReportedGeometry {
    bool known = false;
    int clientX = 0;
    int clientY = 0;
    int width = 0;
    int height = 0;
    WPARAM sizeType = SIZE_RESTORED;
};

struct Window {
    HWND handle = 0;
    WNDPROC procedure = nullptr;
    std::uint32_t exStyle = 0;
    HWND owner = 0;
    std::vector<HWND> owned;
    std::map<std::string, std::uintptr_t> properties;
    WindowWidget* widget = nullptr;
    ReportedGeometry reported;
    bool reportedVisible = false;
    bool destroying = false;
};

// Looks a handle up; null when it names no live window. The pointer is valid until the next call that
// can run a window procedure.
Window* FindWindow(HWND handle);
// Adds a window under a new handle, never used before in this run.
Window& AddWindow();
// Forgets a window: its handle names nothing from now on.
void RemoveWindow(HWND handle);
// Thread-safe: whether the handle names a window that has not been destroyed.
bool IsLiveHandle(HWND handle);

}  // namespace wm
