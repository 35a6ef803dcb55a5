// String-keyed window properties.
#include "platform/wm/window_table.h"
#include "platform/wm/wm.h"

namespace wm {

// Setting an existing key replaces its value. A null key or an unknown window gives 0.
int SetPropA(HWND handle, const char* key, std::uintptr_t value) {
    Window* window = FindWindow(handle);
    if (!window || !key) {
        return 0;
    }
    window->properties[key] = value;
    return 1;
}

// A missing property and a property set to 0 both read as 0.
std::uintptr_t GetPropA(HWND handle, const char* key) {
    const Window* window = FindWindow(handle);
    if (!window || !key) {
        return 0;
    }
    auto it = window->properties.find(key);
    return it == window->properties.end() ? 0 : it->second;
}

// Properties also go when the window is removed, since they live on its table entry.
std::uintptr_t RemovePropA(HWND handle, const char* key) {
    Window* window = FindWindow(handle);
    if (!window || !key) {
        return 0;
    }
    auto it = window->properties.find(key);
    if (it == window->properties.end()) {
        return 0;
    }
    const std::uintptr_t value = it->second;
    window->properties.erase(it);
    return value;
}

}  // namespace wm
