// Windows loaded from templates: the start window, modal dialogs, the message loop, message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/form/fatal_report.h"
#include "platform/form/message_box.h"
#include "platform/form/startup.h"
#include "platform/form/threads.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/frame.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"

namespace {

// Log of what OnCreated saw, plus markers the tests push themselves. SetUp clears it, so each test
// compares only its own sequence.
std::vector<std::string> events;
// When set, OnCreated destroys the window from inside its own creation callback. SetUp turns it
// off again.
bool destroyOnCreate = false;
// Id of the window that the latest OnCreated call looked at.
int createdWindowId = 0;

// Declared ahead because Start and Dialog build their templates with it, while its definition
// needs OnCreated, which comes after them.
form::WindowTemplate Simple(const char* name);

// A function-local static gives each template one fixed address. LoadedWindowId is asked about the
// very template a window was loaded from, and TearDown relies on the same object.
const form::WindowTemplate& Start() {
    static const form::WindowTemplate t = Simple("start");
    return t;
}
const form::WindowTemplate& Dialog() {
    static const form::WindowTemplate t = Simple("dialog");
    return t;
}

// The callback gets no window id, so it works out which window was made: the start window if one
// is loaded and no dialog is, otherwise the dialog. Visibility is logged at this moment to show
// that windows are made hidden.
void OnCreated() {
    const bool start = form::LoadedWindowId(Start()) != 0 && form::LoadedWindowId(Dialog()) == 0;
    createdWindowId = start ? form::LoadedWindowId(Start()) : form::LoadedWindowId(Dialog());
    const WindowHandle handle = form::WindowHandleOf(createdWindowId);
    events.push_back(wm::IsWindowVisible(handle) ? "created while shown" : "created while hidden");
    // Destroying here, before the window is ever shown, is the case
    // StartWindowDestroyedByItsCreatedEventIsNeverShown checks.
    if (destroyOnCreate) wm::DestroyWindow(handle);
}

form::WindowTemplate Simple(const char* name) {
    form::WindowTemplate t;
    t.name = name;
    t.title = name;
    t.left = 40;
    t.top = 30;
    t.width = 300;
    t.height = 200;
    t.onCreated = &OnCreated;
    // The frame asks for only 48x48, yet the first test expects it at 0,0,300,200. The label (id
    // 3) is a child of the group box (id 2), so its 5,6 is relative to the box's 10,40.
    t.controls = {
        {.id = 1, .kind = kit::ControlKind::Frame, .width = 48, .height = 48},
        {.id = 2, .kind = kit::ControlKind::GroupBox, .left = 10, .top = 40, .width = 200, .height = 100},
        {.id = 3, .kind = kit::ControlKind::Label, .parent = 2, .left = 5, .top = 6, .width = 80, .height = 20,
         .caption = Text("in the group")},
        {.id = 4, .kind = kit::ControlKind::Button, .left = 220, .top = 40, .width = 60, .height = 30},
    };
    return t;
}

class FormWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test, so every test has the form runtime and a QApplication to post and
        // dispatch events on.
        form::StartFormRuntime();
        events.clear();
        destroyOnCreate = false;
    }
    void TearDown() override {
        // Hooks are cleared first so windows destroyed below, and later tests, meet the default
        // dialog and message-box behaviour.
        form::SetDialogHook(nullptr);
        form::SetMessageBoxHook(nullptr);
        // One template can have several windows loaded, and LoadedWindowId names only one at a
        // time. The loop keeps destroying until the template reports 0.
        for (const auto* t : {&Start(), &Dialog()}) {
            while (const int id = form::LoadedWindowId(*t)) wm::DestroyWindow(form::WindowHandleOf(id));
        }
    }
};

TEST_F(FormWindowsTest, StartWindowIsCreatedHiddenThenShownWithItsControlsInPlace) {
    const int id = form::LoadStartWindow(&Start());
    ASSERT_NE(id, 0);
    EXPECT_EQ(events, std::vector<std::string>{"created while hidden"});
    EXPECT_EQ(createdWindowId, id);
    const WindowHandle handle = form::WindowHandleOf(id);
    EXPECT_TRUE(wm::IsWindowVisible(handle));
    wm::RECT rect;
    wm::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);

    // The frame covers the whole window; a control of the group box sits inside it.
    QWidget* frame = kit::FindControl({id, 1});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 300, 200));
    QWidget* label = kit::FindControl({id, 3});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), kit::FindControl({id, 2}));
    // The label's origin in window coordinates is group offset plus label offset: 10+5 = 15, 40+6
    // = 46.
    EXPECT_EQ(label->mapTo(wm::WidgetOf(handle), QPoint(0, 0)), QPoint(15, 46));
    EXPECT_EQ(kit::LabelCaption({id, 3}), "in the group");
}

TEST_F(FormWindowsTest, StartWindowDestroyedByItsCreatedEventIsNeverShown) {
    destroyOnCreate = true;
    form::LoadStartWindow(&Start());
    EXPECT_EQ(form::LoadedWindowId(Start()), 0);
    // The window destroyed in its created callback leaves no live window behind.
    EXPECT_EQ(form::LiveWindowCount(), 0);
    form::RunMessageLoop();  // no window: returns at once
}

TEST_F(FormWindowsTest, MessageLoopEndsWhenTheLastWindowIsGone) {
    const int first = form::LoadStartWindow(&Start());
    // A second load from the same template makes a second window; LoadedWindowId then reports the
    // newer one.
    const int second = form::LoadStartWindow(&Start());
    EXPECT_EQ(form::LoadedWindowId(Start()), second);
    // The destroy is queued to run once the loop is running, so the loop itself sees the count
    // drop from two to one.
    QTimer::singleShot(0, [first] { form::DestroyWindowLater(first); });
    // Once the first is gone the loop still runs; then the second goes too.
    QTimer watch;
    // Polled every millisecond. On seeing exactly one live window it logs a marker and queues the
    // second window's destruction, so the marker shows the loop outlived the first window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form::LiveWindowCount() != 1) return;
        events.push_back("one left");
        watch.stop();
        form::DestroyWindowLater(second);
    });
    watch.start(1);
    form::RunMessageLoop();
    EXPECT_EQ(events.back(), "one left");
    EXPECT_EQ(form::LiveWindowCount(), 0);
    // Controls of a destroyed window are no longer found.
    EXPECT_EQ(kit::FindControl({second, 4}), nullptr);
}

TEST_F(FormWindowsTest, ModalDialogDisablesTheOtherWindowsAndKeepsDispatching) {
    const int main = form::LoadStartWindow(&Start());
    const WindowHandle mainHandle = form::WindowHandleOf(main);
    bool mainEnabledMeanwhile = true;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });  // another window's business, handled in the modal loop
    // Called while the dialog is modal. It records whether the main window is enabled and whether
    // the dialog is visible, then queues the dialog's destruction, which lets LoadModalDialog
    // return.
    form::SetDialogHook([&](int dialog) {
        mainEnabledMeanwhile = wm::IsWindowEnabled(mainHandle) != 0;
        events.push_back(wm::IsWindowVisible(form::WindowHandleOf(dialog)) ? "dialog shown" : "dialog hidden");
        form::DestroyWindowLater(dialog);
    });
    form::LoadModalDialog(Dialog());
    EXPECT_FALSE(mainEnabledMeanwhile);
    EXPECT_TRUE(timerRan);
    // One "created while hidden" for the start window, one for the dialog, and the dialog is
    // visible by the time the hook runs.
    EXPECT_EQ(events, (std::vector<std::string>{"created while hidden", "created while hidden", "dialog shown"}));
    EXPECT_EQ(form::LoadedWindowId(Dialog()), 0);
    // Once the dialog is gone, the main window is enabled again.
    EXPECT_TRUE(wm::IsWindowEnabled(mainHandle));
}

TEST_F(FormWindowsTest, FrameCaptionButtonsMinimiseAndClose) {
    const int id = form::LoadStartWindow(&Start());
    const WindowHandle handle = form::WindowHandleOf(id);
    auto* frame = static_cast<kit::Frame*>(kit::FindControl({id, 1}));
    auto click = [&](kit::Frame::Part part) {
        // Press and release at the centre of the part's rectangle, sent straight to the frame so
        // they are handled before sendEvent returns.
        const QPointF at = QRectF(frame->PartRect(part)).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, frame->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, at, frame->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(frame, &down);
        QApplication::sendEvent(frame, &up);
    };
    click(kit::Frame::Part::Minimise);
    EXPECT_TRUE(wm::IsIconic(handle));
    // Restored so the close click lands on a normal, non-minimised window.
    wm::ShowWindow(handle, wm::SW_RESTORE);
    click(kit::Frame::Part::Close);
    // Close is only posted; the handle stays valid until processEvents runs it, and WindowHandleOf
    // then gives 0.
    EXPECT_EQ(form::WindowHandleOf(id), handle);  // the close is posted
    QCoreApplication::processEvents();
    EXPECT_EQ(form::WindowHandleOf(id), 0u);
}

TEST_F(FormWindowsTest, MessageBoxesAreTaskModalAndCaptionedByDefault) {
    std::vector<form::MessageBoxCall> calls;
    // The hook stands in for the real box: it records each call and its return value becomes
    // ShowMessageBox's result.
    form::SetMessageBoxHook([&](const form::MessageBoxCall& call) {
        calls.push_back(call);
        return form::IDOK;
    });
    EXPECT_EQ(form::ShowMessageBox("text", form::MB_OK | form::MB_ICONERROR), form::IDOK);
    form::ShowMessageBox("other", 0, Text("caption"));
    form::ShowMessageBox("system", form::MB_SYSTEMMODAL);
    ASSERT_EQ(calls.size(), 3u);
    // A call with no caption gets a default one and no owner window.
    EXPECT_EQ(calls[0].caption, "\xD0\xC5\xCF\xA2\xA3\xBA");  // 信息：
    EXPECT_EQ(calls[0].style, 0x2010);
    EXPECT_EQ(calls[0].owner, 0u);
    EXPECT_EQ(calls[1].caption, "caption");
    EXPECT_EQ(calls[1].style, 0x2000);
    EXPECT_EQ(calls[2].style, 0x1000);
}

// Each expected text starts with the same header. A code line follows only for a nonzero number,
// negatives included, and a message line only for a non-empty message. In the last case "12" is a
// separate literal, because digits right after \xBA would be read as part of that hex escape.
TEST(FatalReport, TextLayout) {
    const struct {
        int number;
        Text message;
        Text expected;
    } cases[] = {
        {0, "", "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n"},
        {0, "m", "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBAm\r\n"},
        {-7, "", "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA-7\r\n\r\n"},
        {12, "m",
         "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA" "12\r\n\r\n"
         "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBAm\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(form::FatalReportText(c.number, c.message), c.expected) << c.number;
}

// Atomic because the started thread writes it while the test thread reads it.
std::atomic<int> threadRuns{0};
void CountThread() { ++threadRuns; }

TEST(Threads, StartedThreadsRunDetached) {
    ASSERT_TRUE(form::StartThread(&CountThread));
    // The started thread cannot be joined here, so this polls for up to about 2 s for it to have
    // run.
    for (int i = 0; i < 2000 && threadRuns == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(threadRuns, 1);
    // A null thread procedure is refused.
    EXPECT_FALSE(form::StartThread(nullptr));
}

}  // namespace
