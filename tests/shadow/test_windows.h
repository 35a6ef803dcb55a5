#pragma once
// Host windows for the shadow's tests, on the window manager alone, and the start they need.
#include <vector>

#include "platform/wm/wm.h"

namespace shadowtest {

// The program's start as the shadow needs it (application, graphics start-up, the two artwork objects,
// layered pictures recorded for reading back), and its end.
void StartShadowSuite();
void EndShadowSuite();

// What the host's own procedure answers to kAskMessage.
inline constexpr wm::UINT kAskMessage = wm::WM_USER + 7;
inline constexpr wm::LRESULT kAnswer = 4242;

// The host class's procedure: records every message, answers kAskMessage, passes the rest on.
wm::LRESULT HostProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);
std::vector<wm::UINT>& HostMessages();

// A frameless top-level window of the host class with the given window rectangle.
wm::HWND CreateHost(int x, int y, int width, int height, bool visible);

// The window's rectangle as {left, top, width, height}.
struct Placement {
    int x, y, width, height;
    friend bool operator==(const Placement&, const Placement&) = default;
};
Placement PlacementOf(wm::HWND window);

}  // namespace shadowtest
