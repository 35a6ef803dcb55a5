#pragma once
// A window template: the window's place, size and title, its created event and its controls.
#include <vector>

#include "base/text.h"
#include "platform/kit/control_spec.h"

namespace form {

struct WindowTemplate {
    const char* name = "";      // code page 936
    Text title;                 // the window's own title (task bar); code page 936
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    kit::Handler onCreated = nullptr;  // raised after the window and its controls exist, before it is shown
    std::vector<kit::ControlSpec> controls;
};

}  // namespace form
