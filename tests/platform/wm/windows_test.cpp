// Windows, classes, procedures, properties, messages and destruction on the offscreen platform.
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"
#include "wm_test_support.h"

using namespace wm;
using wmtest::Create;
using wmtest::Log;
using wmtest::Logged;
using wmtest::Message;

namespace {

// Every test starts with an empty log, and TearDown drains posted messages and deferred deletions
// so that nothing leaks into the next test.
class WmWindows : public ::testing::Test {
protected:
    void SetUp() override {
        wmtest::EnsureApplication();
        Log().clear();
    }
    void TearDown() override { wmtest::Drain(); }
};

// --- classes and creation -------------------------------------------------------------------------

void* createParam = nullptr;
// These are set by CreateWatchingProc and read by the creation test.
bool sawCreateFirst = false;
// On WM_CREATE this records whether the handle is already valid while the window is still hidden,
// and which lpCreateParams arrived in the CREATESTRUCTA. Every message, WM_CREATE included, then
// goes on to DefWindowProcA.
LRESULT CreateWatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        sawCreateFirst = IsWindow(window) && !IsWindowVisible(window);
        createParam = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Answering WM_CREATE with -1 makes CreateWindowExA return 0.
LRESULT RefusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
}

// The class is registered only when GetClassInfoExA cannot find it, so calling this twice with one
// name does not fail. Only cbSize, the procedure, the module and the name are set. The window is
// placed at (10,20) with size 300x200.
HWND CreateOfClass(const char* className, WNDPROC proc, std::uint32_t style, void* param) {
    WNDCLASSEXA wc;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    WNDCLASSEXA found;
    if (!GetClassInfoExA(wc.hInstance, className, &found)) {
        EXPECT_NE(RegisterClassExA(&wc), 0);
    }
    return CreateWindowExA(0, className, "\xCB\xA2\xD0\xC2" /* 刷新 */, style, 10, 20, 300, 200, 0, 0, wc.hInstance, param);
}

// The module handle must be stable across calls. A first registration of a name succeeds, a second
// one returns 0, and creating a window of an unregistered class returns 0.
TEST_F(WmWindows, ClassesAreRegisteredOncePerModule) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    EXPECT_NE(module, 0u);
    EXPECT_EQ(GetModuleHandleA(nullptr), module);

    WNDCLASSEXA info;
    EXPECT_EQ(GetClassInfoExA(module, "WmTest.Fresh", &info), 0);
    WNDCLASSEXA wc;
    wc.cbSize = 48;
    wc.lpfnWndProc = wmtest::RecordingProc;
    wc.hInstance = module;
    wc.lpszClassName = "WmTest.Fresh";
    EXPECT_NE(RegisterClassExA(&wc), 0);
    EXPECT_EQ(RegisterClassExA(&wc), 0) << "a second registration of the same name fails";
    ASSERT_NE(GetClassInfoExA(module, "WmTest.Fresh", &info), 0);
    EXPECT_EQ(info.lpfnWndProc, &wmtest::RecordingProc);
    EXPECT_STREQ(info.lpszClassName, "WmTest.Fresh");

    EXPECT_EQ(CreateWindowExA(0, "WmTest.Unknown", nullptr, WS_POPUP, 0, 0, 10, 10, 0, 0, module, nullptr), 0u);
}

// The rect is traced from CreateOfClass: left 10 plus width 300 gives 310, and top 20 plus height
// 200 gives 220. WS_POPUP must map to a frameless widget.
TEST_F(WmWindows, CreateSendsCreateThroughTheClassProcedureBeforeReturning) {
    int param = 7;
    const HWND window = CreateOfClass("WmTest.Watching", CreateWatchingProc, WS_POPUP, &param);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(sawCreateFirst);
    EXPECT_EQ(createParam, &param);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 310);
    EXPECT_EQ(rect.bottom, 220);
    EXPECT_TRUE(WidgetOf(window)->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(WidgetOf(window)->windowTitle(), QString::fromUtf8("刷新")) << "window names are code page 936";
    DestroyWindow(window);

    EXPECT_EQ(CreateOfClass("WmTest.Refusing", RefusingProc, WS_POPUP, nullptr), 0u)
        << "a procedure that answers WM_CREATE with -1 stops the creation";
}

// The creation styles are applied at creation time. EnableWindow returns 1 here because the window
// was disabled before the call.
TEST_F(WmWindows, CreationStylesShowAndDisable) {
    const HWND shown = Create(0, WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, 50, 50);
    ASSERT_NE(shown, 0u);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowEnabled(shown));
    EXPECT_EQ(EnableWindow(shown, 1), 1) << "reports that it was disabled";
    EXPECT_TRUE(IsWindowEnabled(shown));

    // Messages at creation: WM_CREATE, then the first placement, then the show.
    std::vector<UINT> kinds;
    for (const Message& m : Log()) {
        kinds.push_back(m.message);
    }
    const std::vector<UINT> expected = {WM_CREATE, WM_MOVE, WM_SIZE, WM_SHOWWINDOW};
    EXPECT_EQ(kinds, expected);
    DestroyWindow(shown);
}

// A destroyed handle keeps mapping to no widget even after a new window is created. HandleOf
// resolves any widget inside a window to that window's handle. The child is parented to the
// window's widget, so it goes away with that widget.
TEST_F(WmWindows, HandlesAreNeverReused) {
    const HWND first = Create(0, WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(first);
    const HWND second = Create(0, WS_POPUP, 0, 0, 10, 10);
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(WidgetOf(first), nullptr);
    EXPECT_EQ(HandleOf(WidgetOf(second)), second);
    auto* child = new QWidget(WidgetOf(second));
    EXPECT_EQ(HandleOf(child), second) << "a child widget belongs to its window";
    DestroyWindow(second);
}

// --- procedures ---------------------------------------------------------------------------------

LONG_PTR previousProc = 0;
// This counts calls so the test can see when ReplacementProc is in or out of the chain.
int replacementCalls = 0;
// The message is forwarded to previousProc through CallWindowProcA, and the result is changed only
// for WM_USER, so the test can tell which procedures ran.
LRESULT ReplacementProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++replacementCalls;
    const LRESULT previous = CallWindowProcA(previousProc, window, message, wParam, lParam);
    return message == WM_USER ? previous + 100 : previous;
}

// This logs every message and answers WM_USER with twice its wParam, for example 21 gives 42.
LRESULT AnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    wmtest::Record(window, message, wParam, lParam);
    return message == WM_USER ? LRESULT(wParam * 2) : DefWindowProcA(window, message, wParam, lParam);
}

// The chain is built as ReplacementProc, then AnsweringProc. Each SetWindowLongPtrA returns the
// procedure it replaced, which is how the previous one is saved.
TEST_F(WmWindows, ProcedureChainReplaceCallPreviousRestore) {
    const HWND window = Create(0, WS_POPUP, 0, 0, 10, 10);
    previousProc = SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringProc));
    EXPECT_EQ(previousProc, reinterpret_cast<LONG_PTR>(&wmtest::RecordingProc));

    const LONG_PTR answering = SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProc));
    EXPECT_EQ(answering, reinterpret_cast<LONG_PTR>(&AnsweringProc));
    previousProc = answering;
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&ReplacementProc));

    replacementCalls = 0;
    Log().clear();
    // Worked example: AnsweringProc turns 21 into 42, and ReplacementProc adds 100, giving 142.
    // The log holds one entry because only AnsweringProc records.
    EXPECT_EQ(SendMessageA(window, WM_USER, 21, 0), 142) << "the replacement sees the previous one's result";
    EXPECT_EQ(replacementCalls, 1);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].message, WM_USER);

    // Put the saved procedure back: the replacement is out of the chain.
    SetWindowLongPtrA(window, GWL_WNDPROC, answering);
    // With AnsweringProc back in place, 5 gives 10, and the replacement's count stays at 1.
    EXPECT_EQ(SendMessageA(window, WM_USER, 5, 0), 10);
    EXPECT_EQ(replacementCalls, 1);
    // A zero procedure is refused with a return of 0, and the current procedure stays as it was.
    EXPECT_EQ(SetWindowLongPtrA(window, GWL_WNDPROC, 0), 0) << "no procedure is not a procedure";
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_WNDPROC), answering);
    DestroyWindow(window);
}

// --- properties ---------------------------------------------------------------------------------

TEST_F(WmWindows, PropertiesHoldPointerSizedValuesUntilTheWindowGoes) {
    // A value just below the largest uintptr_t checks that the full pointer width is stored
    // without truncation.
    const HWND window = Create(0, WS_POPUP, 0, 0, 10, 10);
    const std::uintptr_t big = ~std::uintptr_t(0) - 5;
    EXPECT_TRUE(SetPropA(window, "Korvo.WndShadow", big));
    EXPECT_TRUE(SetPropA(window, "Other", 1));
    EXPECT_EQ(GetPropA(window, "Korvo.WndShadow"), big);
    EXPECT_EQ(GetPropA(window, "Missing"), 0u);
    EXPECT_EQ(RemovePropA(window, "Missing"), 0u) << "removing a missing one does nothing";
    EXPECT_EQ(RemovePropA(window, "Other"), 1u);
    EXPECT_EQ(GetPropA(window, "Other"), 0u);
    // Setting an existing name replaces its value rather than adding a second entry.
    EXPECT_TRUE(SetPropA(window, "Korvo.WndShadow", 3));
    EXPECT_EQ(GetPropA(window, "Korvo.WndShadow"), 3u);

    DestroyWindow(window);
    // Destroying the window drops its properties. Afterwards get returns 0 and set fails, as does
    // any call on handle 0.
    EXPECT_EQ(GetPropA(window, "Korvo.WndShadow"), 0u);
    EXPECT_FALSE(SetPropA(window, "Korvo.WndShadow", 1));
    EXPECT_EQ(GetPropA(0, "x"), 0u);
}

// --- messages for real changes ------------------------------------------------------------------

struct Step {
    // This is used only in failure output, to say which step went wrong.
    const char* name;
    // The action is run on the test's window before the log is checked.
    std::function<void(HWND)> act;
    std::vector<Message> expected;  // window filled in by the test
};

// Each step clears the log, acts, drains, and compares only the move, size and show messages, in
// order. Steps with an empty list must produce none of these.
TEST_F(WmWindows, ChangesArriveAsMessagesInOrder) {
    const HWND window = Create(0, WS_POPUP, 100, 100, 400, 300);
    ASSERT_NE(window, 0u);
    // This packs two values into 16 bits each: lp(120,130) is 120 | (130 << 16), and lp(410,320)
    // is 410 | (320 << 16).
    auto lp = [](int a, int b) { return LPARAM(std::uint32_t(std::uint16_t(a)) | (std::uint32_t(std::uint16_t(b)) << 16)); };
    const std::vector<Step> steps = {
        {"show", [](HWND w) { ShowWindow(w, SW_SHOWNA); }, {{0, WM_SHOWWINDOW, 1, 0, false}}},
        {"show again", [](HWND w) { ShowWindow(w, SW_SHOW); }, {}},
        {"move", [](HWND w) { SetWindowPos(w, 0, 120, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {{0, WM_MOVE, 0, lp(120, 130), true}}},
        {"size", [](HWND w) { SetWindowPos(w, 0, 0, 0, 410, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {{0, WM_SIZE, SIZE_RESTORED, lp(410, 320), true}}},
        {"move and size", [](HWND w) { SetWindowPos(w, 0, 5, 6, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE); },
         {{0, WM_MOVE, 0, lp(5, 6), true}, {0, WM_SIZE, SIZE_RESTORED, lp(50, 60), true}}},
        {"same place", [](HWND w) { SetWindowPos(w, 0, 5, 6, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE); }, {}},
        {"moved by the desktop", [](HWND w) { WidgetOf(w)->move(7, 8); }, {{0, WM_MOVE, 0, lp(7, 8), true}}},
        {"minimise", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }, {{0, WM_SIZE, SIZE_MINIMIZED, lp(50, 60), true}}},
        {"restore", [](HWND w) { ShowWindow(w, SW_RESTORE); }, {{0, WM_SIZE, SIZE_RESTORED, lp(50, 60), true}}},
        {"hide", [](HWND w) { ShowWindow(w, SW_HIDE); }, {{0, WM_SHOWWINDOW, 0, 0, true}}},
        {"hide again", [](HWND w) { ShowWindow(w, SW_HIDE); }, {}},
        {"shown by the desktop", [](HWND w) { WidgetOf(w)->show(); }, {{0, WM_SHOWWINDOW, 1, 0, false}}},
        {"hidden by the desktop", [](HWND w) { WidgetOf(w)->hide(); }, {{0, WM_SHOWWINDOW, 0, 0, true}}},
        {"moved while hidden", [](HWND w) { SetWindowPos(w, 0, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {{0, WM_MOVE, 0, lp(9, 9), false}}},
    };
    for (const Step& step : steps) {
        Log().clear();
        step.act(window);
        wmtest::Drain();
        // The step list is written with window 0, so each expected message gets the real handle
        // before it is compared.
        std::vector<Message> expected = step.expected;
        for (Message& m : expected) {
            m.window = window;
        }
        EXPECT_EQ(Logged({WM_MOVE, WM_SIZE, WM_SHOWWINDOW}), expected) << step.name;
    }
    DestroyWindow(window);
}

// The helper returns the wParam of the last WM_SIZE after the desktop has settled, or 99 when no
// WM_SIZE arrived at all.
TEST_F(WmWindows, StateQueriesFollowMinimiseMaximiseRestore) {
    // The desktop confirms each state change later; the test lets it do so after every step.
    const HWND window = Create(0, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    auto show = [window](int command) {
        Log().clear();
        ShowWindow(window, command);
        wmtest::Drain();
        const auto sizes = Logged({WM_SIZE});
        return sizes.empty() ? WPARAM(99) : sizes.back().wParam;
    };
    EXPECT_EQ(show(SW_MINIMIZE), SIZE_MINIMIZED);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window)) << "a minimised window counts as visible";
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(show(SW_RESTORE), SIZE_RESTORED);
    EXPECT_FALSE(IsIconic(window));

    EXPECT_EQ(show(SW_MAXIMIZE), SIZE_MAXIMIZED);
    EXPECT_TRUE(IsZoomed(window));
    for (const Message& m : Logged({WM_SIZE})) {
        EXPECT_EQ(m.wParam, SIZE_MAXIMIZED);
    }
    EXPECT_EQ(show(SW_MINIMIZE), SIZE_MINIMIZED);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_TRUE(IsIconic(window));
    // Minimising from maximised and then restoring yields SIZE_MAXIMIZED. Only the second restore
    // returns to normal, and the width is back at the created 200.
    EXPECT_EQ(show(SW_RESTORE), SIZE_MAXIMIZED) << "a window minimised from maximised comes back maximised";
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(show(SW_RESTORE), SIZE_RESTORED);
    EXPECT_FALSE(IsZoomed(window));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(show(SW_SHOWNORMAL), 99u) << "already normal: no change, no message";
    DestroyWindow(window);
}

// --- closing and destroying ---------------------------------------------------------------------

LRESULT KeepOpenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    wmtest::Record(window, message, 0, 0);
    return message == WM_CLOSE ? 0 : DefWindowProcA(window, message, wParam, lParam);
}

// A close coming from the widget is turned into WM_CLOSE for the procedure. The default procedure
// destroys the window; KeepOpenProc refuses, both for the desktop close and for a sent WM_CLOSE.
TEST_F(WmWindows, CloseRequestsGoThroughTheProcedure) {
    const HWND closing = Create(0, WS_VISIBLE, 10, 10, 100, 100);
    QPointer<QWidget> widget = WidgetOf(closing);
    widget->close();  // as the desktop's close button does
    EXPECT_FALSE(IsWindow(closing)) << "DefWindowProcA destroys the window on WM_CLOSE";
    wmtest::Drain();
    EXPECT_TRUE(widget.isNull());

    const HWND kept = Create(0, WS_VISIBLE, 10, 10, 100, 100);
    SetWindowLongPtrA(kept, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepOpenProc));
    Log().clear();
    WidgetOf(kept)->close();
    EXPECT_EQ(Logged({WM_CLOSE}).size(), 1u);
    EXPECT_TRUE(IsWindow(kept));
    EXPECT_TRUE(IsWindowVisible(kept));
    SendMessageA(kept, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(kept));
    DestroyWindow(kept);
}

// These select which window and which message make SelfDestroyingProc destroy its own window.
HWND destroyOn = 0;
UINT destroyMessage = 0;
// The window is destroyed from inside its own handler, and a second DestroyWindow on the same
// handle must return 0. DefWindowProcA is still called afterwards with the now-dead handle.
LRESULT SelfDestroyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    wmtest::Record(window, message, wParam, lParam);
    if (message == destroyMessage && window == destroyOn) {
        EXPECT_TRUE(DestroyWindow(window));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(DestroyWindow(window), 0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each case reaches the self-destroy through a different path: a send, a show change, a size, a
// desktop move and a posted message. Afterwards a send to the dead handle returns 0, and the
// widget is freed only once drained.
TEST_F(WmWindows, DestroyingAWindowInsideItsOwnHandlerIsSafe) {
    struct Case {
        UINT message;
        std::function<void(HWND)> trigger;
    };
    const std::vector<Case> cases = {
        {WM_USER, [](HWND w) { EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0); }},
        {WM_SHOWWINDOW, [](HWND w) { ShowWindow(w, SW_HIDE); }},
        {WM_SIZE, [](HWND w) { SetWindowPos(w, 0, 0, 0, 90, 90, SWP_NOMOVE | SWP_NOZORDER); }},
        {WM_MOVE, [](HWND w) { WidgetOf(w)->move(3, 3); }},
        {WM_USER + 1, [](HWND w) { PostMessageA(w, WM_USER + 1, 0, 0); wmtest::Drain(); }},
    };
    for (const Case& c : cases) {
        const HWND window = Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
        SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SelfDestroyingProc));
        QPointer<QWidget> widget = WidgetOf(window);
        destroyOn = window;
        destroyMessage = c.message;
        c.trigger(window);
        EXPECT_FALSE(IsWindow(window)) << c.message;
        EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
        wmtest::Drain();
        EXPECT_TRUE(widget.isNull()) << "the widget is freed once control is back in the event loop";
    }
    destroyOn = 0;
}

// Only WM_DESTROY is logged, with no WM_SHOWWINDOW, and a second destroy returns 0.
TEST_F(WmWindows, DestroySendsDestroyAndForgetsTheWindow) {
    const HWND window = Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    Log().clear();
    EXPECT_TRUE(DestroyWindow(window));
    const auto destroys = Logged({WM_DESTROY, WM_SHOWWINDOW});
    ASSERT_EQ(destroys.size(), 1u) << "destruction hides the window without WM_SHOWWINDOW";
    EXPECT_EQ(destroys[0].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(DestroyWindow(window), 0);
    EXPECT_FALSE(IsWindowVisible(window));
}

// Deleting the owner's widget destroys the owner and the window it owns, so two WM_DESTROY
// messages are logged.
TEST_F(WmWindows, DeletingTheWidgetDestroysTheWindow) {
    const HWND owner = Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    const HWND owned = Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, owner);
    Log().clear();
    delete WidgetOf(owner);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_EQ(Logged({WM_DESTROY}).size(), 2u);
}

// --- posting ------------------------------------------------------------------------------------

TEST_F(WmWindows, PostedMessagesArriveLaterOnTheUiThread) {
    const HWND window = Create(0, WS_POPUP, 0, 0, 10, 10);
    const HWND gone = Create(0, WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(gone);
    Log().clear();
    std::atomic<int> posted{0};
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            posted += PostMessageA(window, WM_USER, WPARAM(i), 0);
        }
        posted += PostMessageA(gone, WM_USER, 0, 0);
    });
    worker.join();
    EXPECT_EQ(posted, 50);
    EXPECT_TRUE(Logged({WM_USER}).empty()) << "nothing before the UI thread runs its events";
    wmtest::Drain();
    const auto got = Logged({WM_USER});
    ASSERT_EQ(got.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(got[i].wParam, WPARAM(i));
        EXPECT_EQ(got[i].window, window);
    }
    DestroyWindow(window);
}

// The worker's SendMessageA blocks until the UI thread runs the procedure, which is why the main
// thread pumps events until done. The answer is 21 doubled, 42.
TEST_F(WmWindows, SendingFromAnotherThreadRunsTheProcedureOnTheUiThread) {
    const HWND window = Create(0, WS_POPUP, 0, 0, 10, 10);
    SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringProc));
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = SendMessageA(window, WM_USER, 21, 0);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(answer, 42);
    DestroyWindow(window);
}

// Removing MetaCall events posted to the application object throws away the event that carries the
// send. The blocked sender must still return, with 0. The 10 s limit keeps the test from hanging.
TEST_F(WmWindows, SendingFromAnotherThreadEndsWithZeroWhenItsEventIsDropped) {
    const HWND window = Create(0, WS_POPUP, 0, 0, 10, 10);
    SetWindowLongPtrA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringProc));
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = SendMessageA(window, WM_USER, 21, 0);
        done = true;
    });
    // The UI thread drops the message's event instead of handling it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < limit) {
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::this_thread::yield();
    }
    EXPECT_TRUE(done) << "the sender still waits";
    while (!done) QCoreApplication::processEvents();
    worker.join();
    EXPECT_EQ(answer, 0);
    DestroyWindow(window);
}

}  // namespace
