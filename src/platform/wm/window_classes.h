#pragma once
// Registered window classes, internal to the window manager.
#include <optional>

#include "platform/wm/wm.h"

namespace wm {

// The procedure of the class a window is made with; none when no such class is registered.
std::optional<WNDPROC> ClassProcedure(HINSTANCE instance, const char* className);

}  // namespace wm
