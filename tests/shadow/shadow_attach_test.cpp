// Attaching, updating and detaching a shadow on real windows, and the shadow following its host.
#include <gtest/gtest.h>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"
#include "shadow/shadow_attach.h"
#include "shadow/shadow_props.h"
#include "test_windows.h"

using namespace shadowtest;
using wm::HWND;

namespace {

// These are compared with GWL_WNDPROC. HostProc is the host's own procedure, and ShadowHostProc is
// the one that attaching installs and detaching removes.
const wm::LONG_PTR kHostProc = reinterpret_cast<wm::LONG_PTR>(&HostProc);
const wm::LONG_PTR kShadowProc = reinterpret_cast<wm::LONG_PTR>(&ShadowHostProc);

class ShadowAttach : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShadowSuite(); }
    static void TearDownTestSuite() { EndShadowSuite(); }
    // Each test starts with a host at (100,100) sized 400x300 that has not yet been shown.
    void SetUp() override { host = CreateHost(100, 100, 400, 300, false); }
    void TearDown() override {
        // Some tests destroy the host themselves, so it is destroyed here only if it still exists.
        // Events then run so that the shadow window goes with it.
        if (wm::IsWindow(host)) wm::DestroyWindow(host);
        gfxtest::ProcessEvents();
    }

    // The shadow window is found only through the host's property, which is 0 when nothing is
    // attached.
    HWND Shadow() const { return wm::GetPropA(host, kShadowWindowProp); }
    // Tests compare this count of layered updates before and after a call to tell whether that
    // call rendered.
    int Renders() const { return gfx::probe::LayeredUpdates(Shadow()); }

    // The shadow is shown around the host with the band s, and its latest picture has that size.
    void ExpectShownAround(int s) {
        // Placement and rendering follow messages, so events run before anything is read.
        gfxtest::ProcessEvents();
        const HWND shadow = Shadow();
        ASSERT_TRUE(wm::IsWindow(shadow));
        EXPECT_TRUE(wm::IsWindowVisible(shadow));
        const Placement h = PlacementOf(host);
        // The band adds s on each side, so the width and height each grow by 2s.
        EXPECT_EQ(PlacementOf(shadow), (Placement{h.x - s, h.y - s, h.width + 2 * s, h.height + 2 * s}));
        const gfx::probe::Picture p = gfx::probe::LastLayeredPicture(shadow);
        EXPECT_EQ(p.width, h.width + 2 * s);
        EXPECT_EQ(p.height, h.height + 2 * s);
    }
    void ExpectHidden() {
        gfxtest::ProcessEvents();
        ASSERT_TRUE(wm::IsWindow(Shadow()));
        EXPECT_FALSE(wm::IsWindowVisible(Shadow()));
    }
    void ExpectDetached(HWND formerShadow) {
        EXPECT_FALSE(wm::IsWindow(formerShadow));
        EXPECT_EQ(wm::GetPropA(host, kShadowWindowProp), 0u);
        EXPECT_EQ(wm::GetPropA(host, kShadowProcProp), 0u);
        EXPECT_EQ(wm::GetWindowLongPtrA(host, wm::GWL_WNDPROC), kHostProc);
    }

    HWND host = 0;
};

}  // namespace

TEST_F(ShadowAttach, NoWindowNoShadow) {
    // The handle of a destroyed window: attaching fails and leaves no property. Handle 0 fails the
    // same way.
    const HWND gone = CreateHost(0, 0, 50, 50, false);
    wm::DestroyWindow(gone);
    gfxtest::ProcessEvents();
    EXPECT_EQ(SetWindowShadow(gone, std::nullopt, 2), 0);
    EXPECT_EQ(wm::GetPropA(gone, kShadowWindowProp), 0u);
    EXPECT_EQ(SetWindowShadow(0, std::nullopt, std::nullopt), 0);
}

TEST_F(ShadowAttach, HostLifecycleFromAttachToDetach) {
    // Attached while hidden: the shadow exists, hidden, and the host's procedure is replaced.
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    const HWND shadow = Shadow();
    ASSERT_TRUE(wm::IsWindow(shadow));
    // The colour was omitted and is stored as 0. The size is stored as given.
    EXPECT_EQ(wm::GetPropA(shadow, kShadowColorProp), 0u);
    EXPECT_EQ(wm::GetPropA(shadow, kShadowSizeProp), 2u);
    // The host's original procedure is saved on the host so that it can be called and later
    // restored.
    EXPECT_EQ(wm::GetPropA(host, kShadowProcProp), static_cast<std::uintptr_t>(kHostProc));
    EXPECT_EQ(wm::GetWindowLongPtrA(host, wm::GWL_WNDPROC), kShadowProc);
    ExpectHidden();

    // Shown: placed around the host and rendered.
    wm::ShowWindow(host, wm::SW_SHOW);
    ExpectShownAround(2);
    EXPECT_EQ(PlacementOf(shadow), (Placement{98, 98, 404, 304}));

    // A second attach keeps the window and the saved procedure, and stores the new values.
    const int renders = Renders();
    // Attaching to a host that already has a shadow re-renders at once with the new colour and
    // band.
    ASSERT_EQ(SetWindowShadow(host, 0x123456, 5), 1);
    EXPECT_EQ(Shadow(), shadow);
    EXPECT_EQ(wm::GetPropA(shadow, kShadowColorProp), 0x123456u);
    EXPECT_EQ(wm::GetPropA(shadow, kShadowSizeProp), 5u);
    EXPECT_EQ(wm::GetPropA(host, kShadowProcProp), static_cast<std::uintptr_t>(kHostProc));
    EXPECT_GT(Renders(), renders);
    ExpectShownAround(5);

    // Moves and size changes are followed.
    wm::SetWindowPos(host, 0, 300, 250, 0, 0, wm::SWP_NOSIZE | wm::SWP_NOZORDER | wm::SWP_NOACTIVATE);
    ExpectShownAround(5);
    // The host moved to x 300, so the shadow's x is 300 - 5 = 295.
    EXPECT_EQ(PlacementOf(shadow).x, 295);
    wm::SetWindowPos(host, 0, 0, 0, 500, 320, wm::SWP_NOMOVE | wm::SWP_NOZORDER | wm::SWP_NOACTIVATE);
    ExpectShownAround(5);
    // 500 + 2 * 5 = 510.
    EXPECT_EQ(PlacementOf(shadow).width, 510);

    // Minimised, maximised or hidden: no shadow; restored or shown: back in place.
    const struct {
        int command;
        bool shown;
    } steps[] = {{wm::SW_MINIMIZE, false}, {wm::SW_RESTORE, true}, {wm::SW_MAXIMIZE, false},
                 {wm::SW_RESTORE, true},   {wm::SW_HIDE, false},    {wm::SW_SHOW, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        // Each step starts from the state the previous step left.
        wm::ShowWindow(host, step.command);
        if (step.shown) {
            ExpectShownAround(5);
        } else {
            ExpectHidden();
        }
    }

    // The show message's own word counts, whatever the host's visibility says at that moment.
    ASSERT_TRUE(wm::IsWindowVisible(host));
    wm::SendMessageA(host, wm::WM_SHOWWINDOW, 0, 0);
    ExpectHidden();
    wm::SendMessageA(host, wm::WM_SHOWWINDOW, 1, 0);
    ExpectShownAround(5);

    // Detach: the shadow window goes, and so do the properties; the host's own procedure is back.
    EXPECT_EQ(SetWindowShadow(host, std::nullopt, 0), 0);
    gfxtest::ProcessEvents();
    ExpectDetached(shadow);

    // Attach again: a new shadow window, the procedure replaced again.
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, std::nullopt), 1);
    EXPECT_TRUE(wm::IsWindow(Shadow()));
    EXPECT_EQ(wm::GetPropA(Shadow(), kShadowSizeProp), 5u);  // size omitted
    EXPECT_EQ(wm::GetPropA(host, kShadowProcProp), static_cast<std::uintptr_t>(kHostProc));
    EXPECT_EQ(wm::GetWindowLongPtrA(host, wm::GWL_WNDPROC), kShadowProc);
    ExpectShownAround(5);

    const HWND second = Shadow();
    // A negative size detaches just as 0 does.
    EXPECT_EQ(SetWindowShadow(host, std::nullopt, -3), 0);
    gfxtest::ProcessEvents();
    ExpectDetached(second);
}

TEST_F(ShadowAttach, DetachWithoutShadowLeavesTheHostAlone) {
    // With nothing attached, detaching returns 0 and changes neither the procedure nor the
    // properties.
    EXPECT_EQ(SetWindowShadow(host, std::nullopt, 0), 0);
    EXPECT_EQ(wm::GetWindowLongPtrA(host, wm::GWL_WNDPROC), kHostProc);
    EXPECT_EQ(wm::GetPropA(host, kShadowWindowProp), 0u);
}

TEST_F(ShadowAttach, HostWithoutWidthOrHeightLeavesTheShadowUnplaced) {
    const struct {
        int width, height;
    } cases[] = {{0, 300}, {400, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const HWND flat = CreateHost(100, 100, c.width, c.height, false);
        // Attaching still succeeds for a host with no width or no height.
        ASSERT_EQ(SetWindowShadow(flat, std::nullopt, 2), 1);
        const HWND shadow = wm::GetPropA(flat, kShadowWindowProp);
        wm::ShowWindow(flat, wm::SW_SHOW);
        gfxtest::ProcessEvents();
        ASSERT_EQ(PlacementOf(flat).width, c.width);
        ASSERT_EQ(PlacementOf(flat).height, c.height);
        // Shown, but neither moved nor rendered.
        EXPECT_TRUE(wm::IsWindowVisible(shadow));
        // While either dimension is 0, the shadow keeps its zero placement and gets no picture.
        EXPECT_EQ(PlacementOf(shadow), (Placement{0, 0, 0, 0}));
        EXPECT_EQ(gfx::probe::LayeredUpdates(shadow), 0);
        // Given a size, the host gets its shadow around it.
        wm::SetWindowPos(flat, 0, 0, 0, 50, 40, wm::SWP_NOMOVE | wm::SWP_NOZORDER | wm::SWP_NOACTIVATE);
        gfxtest::ProcessEvents();
        // A 50x40 host at (100,100) with band 2 gives (98, 98, 54, 44), and the first render
        // happens now.
        EXPECT_EQ(PlacementOf(shadow), (Placement{98, 98, 54, 44}));
        EXPECT_GE(gfx::probe::LayeredUpdates(shadow), 1);
        wm::DestroyWindow(flat);
        gfxtest::ProcessEvents();
    }
}

TEST_F(ShadowAttach, HostCallersGetThePreviousProcedureAnswer) {
    wm::ShowWindow(host, wm::SW_SHOW);
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    gfxtest::ProcessEvents();
    const int renders = Renders();
    HostMessages().clear();
    // Messages reach the host's own procedure through the installed one, and its answer, kAnswer,
    // comes back to the caller.
    EXPECT_EQ(wm::SendMessageA(host, kAskMessage, 0, 0), kAnswer);
    EXPECT_EQ(wm::SendMessageA(host, wm::WM_ACTIVATE, 1, 0), 0);
    wm::SendMessageA(host, wm::WM_WINDOWPOSCHANGING, 0, 0);
    // All three arrive at the host's procedure in order, with none held back on the way.
    EXPECT_EQ(HostMessages(), (std::vector<wm::UINT>{kAskMessage, wm::WM_ACTIVATE, wm::WM_WINDOWPOSCHANGING}));
    EXPECT_EQ(Renders(), renders);  // none of these touch the shadow
    // Without a saved procedure, messages go to the default procedure.
    EXPECT_EQ(CallPreviousProc(CreateHost(0, 0, 10, 10, false), kAskMessage, 0, 0), 0);
}

TEST_F(ShadowAttach, ShadowGoesWithItsHost) {
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    const HWND shadow = Shadow();
    // Destroying the host takes the shadow window with it.
    wm::DestroyWindow(host);
    gfxtest::ProcessEvents();
    EXPECT_FALSE(wm::IsWindow(shadow));
    EXPECT_FALSE(wm::IsWindow(host));
}

TEST_F(ShadowAttach, StaleShadowHandleIsReplacedAtTheNextAttach) {
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    const HWND first = Shadow();
    // The shadow window is destroyed directly, which leaves a dead handle in the host's property.
    wm::DestroyWindow(first);
    gfxtest::ProcessEvents();
    // Attaching again creates a new window. The saved procedure stays HostProc, even though
    // ShadowHostProc is installed at this point.
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    EXPECT_NE(Shadow(), first);
    EXPECT_TRUE(wm::IsWindow(Shadow()));
    EXPECT_EQ(wm::GetWindowLongPtrA(host, wm::GWL_WNDPROC), kShadowProc);
    EXPECT_EQ(wm::GetPropA(host, kShadowProcProp), static_cast<std::uintptr_t>(kHostProc));
}

TEST_F(ShadowAttach, ShadowWindowIsAClickThroughOwnedPopup) {
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    // The attach has already registered the class, and EnsureWindowClass still returns 1.
    EXPECT_EQ(EnsureWindowClass("Korvo.Shadow"), 1);
    wm::WNDCLASSEXA info;
    ASSERT_NE(wm::GetClassInfoExA(wm::GetModuleHandleA(nullptr), "Korvo.Shadow", &info), 0);
    EXPECT_EQ(info.lpfnWndProc, &ShadowClassProc);
    // The shadow window is disabled, so it takes no keyboard or mouse input.
    EXPECT_FALSE(wm::IsWindowEnabled(Shadow()));
}
