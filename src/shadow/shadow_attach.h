#pragma once
// A soft drop shadow for a top-level window (the host): a layered, click-through, disabled popup owned by
// the host, placed over the host's rectangle grown by the shadow size on every side. Everything known about a
// host lives in window properties, so any number of hosts can carry a shadow.
#include <cstdint>
#include <optional>

#include "base/text.h"
#include "platform/wm/wm.h"

// Attaches or updates the host's shadow (size omitted: 5; colour omitted: 0, black), or detaches it when
// a size of 0 or less is given. 1 when attached, 0 when the host is no window, the shadow window cannot be
// made, and after every detach.
int SetWindowShadow(wm::HWND host, std::optional<std::int32_t> colour, std::optional<std::int32_t> size);

// The host's live shadow window, made when missing; 0 when it cannot be made.
wm::HWND GetShadowWindow(wm::HWND host);

// 1 when a class of that name is registered for the program's module (already, or now).
int EnsureWindowClass(const Text& name);

wm::LRESULT ShadowClassProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);

// Hides the host's shadow while the host is hidden, maximised or minimised; otherwise shows it without
// activating it, places it around the host and renders it. visible omitted: the host's own visibility.
void UpdateShadow(wm::HWND host, std::optional<std::int32_t> visible);

// The procedure put on the host: the previous procedure runs first, then moves, size changes and shows
// update the shadow.
wm::LRESULT ShadowHostProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);

// Passes a message on to the host's procedure from before the shadow, or to the default procedure.
wm::LRESULT CallPreviousProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);
