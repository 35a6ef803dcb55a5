/*
 * Provides the windows and start-up the shadow tests share. StartShadowSuite must run before any
 * render and EndShadowSuite after the last one, because the end destroys and nulls the two artwork
 * objects the start created. CreateHost registers its window class once, on first use, with
 * HostProc as its procedure. HostProc appends every message to one process-wide list that nothing
 * here clears.
 */
#include "test_windows.h"

#include <ostream>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"

namespace shadowtest {

void StartShadowSuite() {
    gfxtest::EnsureApplication();
    StartGdiplus();
    // Both artwork objects start empty and are loaded only when a render first needs them.
    ShadowArtSmall = new StreamImage;
    ShadowArtLarge = new StreamImage;
    gfx::probe::RecordLayeredPictures(true);
}

void EndShadowSuite() {
    ShadowArtSmall->Destroy();
    delete ShadowArtSmall;
    ShadowArtLarge->Destroy();
    delete ShadowArtLarge;
    // Both pointers are nulled, so any later use fails on a null object rather than a freed one.
    ShadowArtSmall = ShadowArtLarge = nullptr;
}

std::vector<wm::UINT>& HostMessages() {
    static std::vector<wm::UINT> messages;
    return messages;
}

wm::LRESULT HostProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam) {
    HostMessages().push_back(message);
    if (message == kAskMessage) return kAnswer;
    return wm::DefWindowProcA(window, message, wParam, lParam);
}

wm::HWND CreateHost(int x, int y, int width, int height, bool visible) {
    gfxtest::EnsureApplication();
    // The class is registered once per process, on the first call, through this static
    // initialisation.
    static const char* name = [] {
        wm::WNDCLASSEXA wc;
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = HostProc;
        wc.hInstance = wm::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ShadowTest.Host";
        wm::RegisterClassExA(&wc);
        return "ShadowTest.Host";
    }();
    const wm::HWND host = wm::CreateWindowExA(0, name, "host", wm::WS_POPUP | (visible ? wm::WS_VISIBLE : 0), x, y, width, height, 0,
                                              0, wm::GetModuleHandleA(nullptr), nullptr);
    gfxtest::ProcessEvents();
    return host;
}

Placement PlacementOf(wm::HWND window) {
    wm::RECT r;
    wm::GetWindowRect(window, &r);
    // The rectangle's right and bottom edges are turned into width and height.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace shadowtest
