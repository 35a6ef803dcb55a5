/*
 * Attaches a shadow popup to a host and keeps it in step. SetWindowShadow gets or makes the popup
 * through GetShadowWindow, stores colour and size on it as properties, places and renders it
 * through UpdateShadow, and subclasses the host once with ShadowHostProc, saving the old procedure
 * in a host property for CallPreviousProc. Detaching removes the properties, destroys the popup
 * and restores that procedure.
 */
#include "shadow/shadow_attach.h"

#include "shadow/shadow_props.h"
#include "shadow/shadow_render.h"

using namespace wm;

namespace {

constexpr char kShadowClass[] = "Korvo.Shadow";
constexpr std::int32_t kDefaultSize = 5;

}  // namespace

int SetWindowShadow(HWND host, std::optional<std::int32_t> colour, std::optional<std::int32_t> size) {
    if (!IsWindow(host)) return 0;

    // Without a saved procedure nothing is restored, and removing properties that are missing does
    // nothing.
    if (size.has_value() && *size <= 0) {
        const HWND shadow = GetPropA(host, kShadowWindowProp);
        if (IsWindow(shadow)) {
            RemovePropA(shadow, kShadowColorProp);
            RemovePropA(shadow, kShadowSizeProp);
            DestroyWindow(shadow);
        }
        RemovePropA(host, kShadowWindowProp);
        const auto saved = static_cast<LONG_PTR>(GetPropA(host, kShadowProcProp));
        if (saved != 0) {
            SetWindowLongPtrA(host, GWL_WNDPROC, saved);
            RemovePropA(host, kShadowProcProp);
        }
        return 0;
    }

    const HWND shadow = GetShadowWindow(host);
    if (shadow == 0) return 0;
    // Stored as the 32-bit value, sign included.
    SetPropA(shadow, kShadowColorProp, static_cast<std::uintptr_t>(static_cast<LONG_PTR>(colour.value_or(0))));
    SetPropA(shadow, kShadowSizeProp, static_cast<std::uintptr_t>(static_cast<LONG_PTR>(size.value_or(kDefaultSize))));
    // The properties are set first because placement and rendering read size and colour back from
    // them.
    UpdateShadow(host, std::nullopt);
    // Subclassing only once keeps a repeated call from saving ShadowHostProc as its own
    // predecessor, which would make CallPreviousProc call it endlessly.
    if (GetPropA(host, kShadowProcProp) == 0) {
        const LONG_PTR previous = SetWindowLongPtrA(host, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ShadowHostProc));
        SetPropA(host, kShadowProcProp, static_cast<std::uintptr_t>(previous));
    }
    return 1;
}

HWND GetShadowWindow(HWND host) {
    const HWND existing = GetPropA(host, kShadowWindowProp);
    // A stale entry whose window is gone is replaced by a new popup.
    if (IsWindow(existing)) return existing;
    if (EnsureWindowClass(kShadowClass) == 0) return 0;
    // Passing host as parent makes it the owner, so the popup goes with the host; its zero origin
    // and size are replaced by UpdateShadow.
    const HWND shadow = CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, kShadowClass, nullptr,
                                        WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, 0, 0, host, 0,
                                        GetModuleHandleA(nullptr), nullptr);
    if (shadow == 0) return 0;
    SetPropA(host, kShadowWindowProp, shadow);
    return shadow;
}

int EnsureWindowClass(const Text& name) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA info{};
    // An already registered class counts as success, whatever its procedure.
    if (GetClassInfoExA(module, name.c_str(), &info) != 0) return 1;
    info = WNDCLASSEXA{};
    info.cbSize = 48;
    info.style = 0;
    info.lpfnWndProc = &ShadowClassProc;
    info.cbClsExtra = 0;
    info.cbWndExtra = 0;
    info.hInstance = module;
    info.lpszClassName = name.c_str();
    return RegisterClassExA(&info) != 0 ? 1 : 0;
}

LRESULT ShadowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void UpdateShadow(HWND host, std::optional<std::int32_t> visible) {
    const HWND shadow = GetPropA(host, kShadowWindowProp);
    if (shadow == 0) return;
    // WM_SHOWWINDOW passes its wParam here because it arrives before the change, while
    // IsWindowVisible would still give the old state.
    const std::int32_t shown = visible.has_value() ? *visible : IsWindowVisible(host);
    if (shown == 0 || IsZoomed(host) || IsIconic(host)) {
        ShowWindow(shadow, SW_HIDE);
        return;
    }
    // SW_SHOWNA shows without activating, so the host stays active; a shadow that is already
    // visible is not shown again.
    if (!IsWindowVisible(shadow)) ShowWindow(shadow, SW_SHOWNA);
    RECT rect;
    GetWindowRect(host, &rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w == 0 || h == 0) return;
    const auto s = static_cast<std::int32_t>(GetPropA(shadow, kShadowSizeProp));
    // Example: a 400 x 300 host at (100, 100) with size 5 gives a 410 x 310 shadow at (95, 95),
    // and that size is passed on so rendering need not read it back.
    SetWindowPos(shadow, 0, rect.left - s, rect.top - s, w + 2 * s, h + 2 * s, SWP_NOZORDER | SWP_NOACTIVATE);
    RenderShadow(host, w + 2 * s, h + 2 * s);
}

LRESULT ShadowHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOVE:
        case WM_SIZE: {
            // The previous procedure handles the message first, so the shadow follows the host's
            // new rectangle and state.
            const LRESULT result = CallPreviousProc(window, message, wParam, lParam);
            UpdateShadow(window, std::nullopt);
            return result;
        }
        case WM_SHOWWINDOW: {
            const LRESULT result = CallPreviousProc(window, message, wParam, lParam);
            UpdateShadow(window, static_cast<std::int32_t>(wParam));
            return result;
        }
        default:
            return CallPreviousProc(window, message, wParam, lParam);
    }
}

LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto saved = static_cast<LONG_PTR>(GetPropA(window, kShadowProcProp));
    if (saved != 0) return CallWindowProcA(saved, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
