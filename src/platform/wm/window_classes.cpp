/*
 * Keeps registered window classes in a map keyed by module handle and lower-cased name, backing
 * lookup, registration and the module-handle call. Each entry owns a copy of the class name and
 * points its stored lpszClassName at that copy, so the caller's strings need not outlive
 * registration.
 */
#include "platform/wm/window_classes.h"

#include <cctype>
#include <map>
#include <string>
#include <utility>

namespace wm {
namespace {

// The one module handle GetModuleHandleA hands out, for a null name; any other name gives 0.
constexpr HINSTANCE kProgramModule = 0x400000;

struct WindowClass {
    WNDCLASSEXA info;
    std::string name;
};

// Class names compare without regard to ASCII case, as on the desktop the system was written for.
std::string Key(const char* name) {
    std::string key(name);
    for (char& c : key) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::map<std::pair<HINSTANCE, std::string>, WindowClass>& Classes() {
    static std::map<std::pair<HINSTANCE, std::string>, WindowClass> classes;
    return classes;
}

const WindowClass* Find(HINSTANCE instance, const char* name) {
    if (!name || !*name) {
        return nullptr;
    }
    auto& classes = Classes();
    auto it = classes.find({instance, Key(name)});
    return it == classes.end() ? nullptr : &it->second;
}

}  // namespace

HINSTANCE GetModuleHandleA(const char* name) {
    return name == nullptr ? kProgramModule : 0;
}

int GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* out) {
    const WindowClass* found = Find(instance, className);
    if (!found) {
        return 0;
    }
    if (out) {
        *out = found->info;
        // The returned name points into the stored entry, not at the caller's text.
        out->lpszClassName = found->name.c_str();
    }
    return 1;
}

std::uint16_t RegisterClassExA(const WNDCLASSEXA* wc) {
    // Atoms count up from 0xC000, one per successful registration. A duplicate, nameless or
    // procedure-less class returns 0 and uses no atom.
    static std::uint16_t nextAtom = 0xC000;
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc ||
        Find(wc->hInstance, wc->lpszClassName)) {
        return 0;
    }
    WindowClass added{*wc, wc->lpszClassName};
    added.info.lpszMenuName = nullptr;  // not kept: the caller owns that text
    auto [it, inserted] = Classes().emplace(std::make_pair(wc->hInstance, Key(wc->lpszClassName)), std::move(added));
    // The name now lives in the map's copy; pointing at it replaces the pointer to the caller's
    // string.
    it->second.info.lpszClassName = it->second.name.c_str();
    return nextAtom++;
}

std::optional<WNDPROC> ClassProcedure(HINSTANCE instance, const char* className) {
    if (const WindowClass* found = Find(instance, className)) return found->info.lpfnWndProc;
    if (!className || !*className) return std::nullopt;
    // A class of another module is found by name, as for the system's global classes.
    const auto name = Key(className);
    // Falls back to the first class of that name in any module, in the map's order of module
    // handles.
    for (const auto& [key, windowClass] : Classes()) {
        if (key.second == name) return windowClass.info.lpfnWndProc;
    }
    return std::nullopt;
}

}  // namespace wm
