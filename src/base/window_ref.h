#pragma once
// Window handles and window-and-control references.
#include <cstdint>

// A native window handle of the window manager; 0 names no window.
using WindowHandle = std::uintptr_t;

// Names a control by the id of its loaded window and the control's id in that window's template.
// Both ids 0: the empty reference.
struct ControlRef {
    int window = 0;
    int control = 0;

    bool empty() const { return window == 0 && control == 0; }
    friend bool operator==(const ControlRef&, const ControlRef&) = default;
};
