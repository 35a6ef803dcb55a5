#pragma once
// The window manager the system's code talks to: windows named by handles, window procedures and
// messages, placement and state, window classes, string-keyed window properties, owned popups and
// layered windows. Every call belongs on the UI thread. Texts are code page 936.
#include <cstdint>

#include "base/window_ref.h"

namespace wm {

using HWND = WindowHandle;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using HINSTANCE = std::uintptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;              // lParam: client left (low 16 bits), top (high 16 bits)
inline constexpr UINT WM_SIZE = 0x0005;              // wParam: SIZE_*; lParam: width (low), height (high)
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;             // default: DestroyWindow
inline constexpr UINT WM_SHOWWINDOW = 0x0018;        // wParam 1 shown, 0 hidden; sent before the change
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;        // default for SC_MOVE: the desktop's own window move
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM HTCAPTION = 2;

// Styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000u;
inline constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000u;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;

inline constexpr int GWL_WNDPROC = -4;

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct WNDCLASSEXA {
    std::uint32_t cbSize = 0;
    std::uint32_t style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    std::uintptr_t hIcon = 0;
    std::uintptr_t hCursor = 0;
    std::uintptr_t hbrBackground = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    std::uintptr_t hIconSm = 0;
};

// What WM_CREATE's lParam points to.
struct CREATESTRUCTA {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    std::uintptr_t hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    std::int32_t style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    std::uint32_t dwExStyle = 0;
};

// Modules and classes.
HINSTANCE GetModuleHandleA(const char* name);  // null: the program's own module (never 0)
int GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* out);  // non-zero when registered
std::uint16_t RegisterClassExA(const WNDCLASSEXA* wc);                            // 0 on failure

// Creation and destruction. parent becomes the owner of a popup; owned windows go with their owner.
// WM_CREATE reaches the class's procedure before CreateWindowExA returns.
HWND CreateWindowExA(std::uint32_t exStyle, const char* className, const char* windowName, std::uint32_t style,
                     int x, int y, int width, int height, HWND parent, std::uintptr_t menu, HINSTANCE instance,
                     void* param);
int DestroyWindow(HWND window);  // owned windows first, then WM_DESTROY; then the window is gone
int IsWindow(HWND window);

// Messages and procedures.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // delivered later on the UI thread
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(LONG_PTR procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// GWL_WNDPROC only: installs a new procedure and returns the previous one, pointer-sized.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);

// Properties: pointer-sized values under string keys. A missing one reads 0; removing it does nothing.
int SetPropA(HWND window, const char* key, std::uintptr_t value);
std::uintptr_t GetPropA(HWND window, const char* key);
std::uintptr_t RemovePropA(HWND window, const char* key);

// Placement and state. Rectangles are screen coordinates, frame included.
int ShowWindow(HWND window, int command);
int IsWindowVisible(HWND window);
int IsZoomed(HWND window);
int IsIconic(HWND window);
int EnableWindow(HWND window, int enable);
int IsWindowEnabled(HWND window);
int GetWindowRect(HWND window, RECT* rect);
int SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

}  // namespace wm
