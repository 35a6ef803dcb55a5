// The two windows as their templates build them, and the handlers that belong to the windows.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <vector>

#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/program_main.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/kit_probe.h"
#include "platform/kit/test_gif.h"
#include "platform/wm/wm.h"
#include "tcp_peer.h"

namespace {

using kit::probe::Rect;

// Messages that reach the main window's procedure, recorded in front of it.
std::vector<std::pair<wm::UINT, wm::WPARAM>> sysCommands;
// Holds the procedure that SetWindowLongPtrA returned when Recorder was put in front of the main
// window; Recorder hands every message on to it, so it has to be set before any message reaches
// Recorder.
wm::LONG_PTR formProcedure = 0;
// Records only WM_SYSCOMMAND messages with their wParam, then passes every message, recorded or
// not, to the saved procedure, so the window behaves as it would without the recorder.
wm::LRESULT Recorder(wm::HWND h, wm::UINT message, wm::WPARAM w, wm::LPARAM l) {
    if (message == wm::WM_SYSCOMMAND) sysCommands.push_back({message, w});
    return wm::CallWindowProcA(formProcedure, h, message, w, l);
}

// The whole suite shares one main window, loaded once, so each test sees the control state the
// tests before it left behind.
class MainWindowTest : public ::testing::Test {
protected:
    // The data folder and the server address are set before the runtime starts and the start
    // window loads, so that whatever loading does already uses the test's own server and folder.
    static void SetUpTestSuite() {
        // The program's server, and an application-data folder of the test's own.
        static peers::TcpPeer server;
        // mkdtemp rewrites the XXXXXX in data_ in place, so afterwards data_ names the folder it
        // made, which is the one TearDownTestSuite removes.
        setenv("XDG_DATA_HOME", mkdtemp(data_), 1);
        Settings().serverHost = "127.0.0.1";
        Settings().serverPort = server.Port();
        form::StartFormRuntime();
        InitGlobals();
        form::LoadStartWindow(&MainWindowTemplate());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(data_); }

    // A writable array rather than a string literal, because mkdtemp changes its contents.
    static inline char data_[] = "/tmp/velmora-main-window-XXXXXX";
};

// GetWindowRect gives edges; the test turns them into left, top, width and height before
// comparing.
TEST_F(MainWindowTest, WindowIsShownAt50x50With1050x689) {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(wm::IsWindowVisible(main));
    wm::RECT r;
    wm::GetWindowRect(main, &r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
              (std::vector<int>{50, 50, 1050, 689}));
}

TEST_F(MainWindowTest, EveryControlHasItsPlaceAndInitialState) {
    // left, top, width, height relative to the parent (the grid boxes: to 分组框EX1).
    const std::map<int, Rect> places = {
        {kMainFrame, {0, 0, 1050, 689}},   // the frame covers the whole window
        {kLogoBox, {8, 16, 208, 56}},       {kGridGroup, {3, 88, 760, 592}},
        {kSlot1, {10, 8, 180, 180}},        {kSlot1 + 1, {196, 8, 180, 180}},
        {kSlot1 + 2, {382, 8, 180, 180}},   {kSlot1 + 3, {570, 8, 180, 180}},
        {kSlot1 + 4, {8, 200, 180, 180}},   {kSlot1 + 5, {194, 200, 180, 180}},
        {kSlot1 + 6, {380, 200, 180, 180}}, {kSlot1 + 7, {568, 200, 180, 180}},
        {kSlot1 + 8, {8, 392, 180, 180}},   {kSlot1 + 9, {194, 392, 180, 180}},
        {kSlot1 + 10, {380, 392, 180, 180}}, {kSlot12, {568, 392, 180, 180}},
        {kPreviewBox, {766, 88, 280, 280}}, {kCopyButton, {766, 376, 280, 32}},
        {kSaveButton, {766, 415, 280, 32}}, {kUploadButton, {766, 455, 280, 32}},
        {kRefreshButton, {768, 495, 280, 32}}, {kScratchEdit, {776, 496, 40, 24}},
        {kHintLabel, {767, 559, 280, 48}},  {kPrevPageButton, {768, 648, 114, 32}},
        {kPageLabel, {886, 648, 39, 32}},   {kNextPageButton, {930, 648, 114, 32}},
    };
    // Each listed control must also be visible, except the scratch edit, which stays hidden.
    for (const auto& [id, place] : places) {
        EXPECT_EQ(kit::probe::Place(MainControl(id)), place) << id;
        EXPECT_EQ(kit::probe::Visible(MainControl(id)), id != kScratchEdit) << id;
    }
    for (int slot = 1; slot <= 12; ++slot) {
        const Rect inGroup = kit::probe::Place(MainControl(SlotControl(slot)));
        const Rect inWindow = kit::probe::PlaceInWindow(MainControl(SlotControl(slot)));
        // The window position is the group's offset plus the slot's place inside it; for example,
        // slot 1 at (10, 8) in the group lies at (13, 96) in the window.
        EXPECT_EQ(inWindow.left, 3 + inGroup.left) << slot;  // inside 分组框EX1
        EXPECT_EQ(inWindow.top, 88 + inGroup.top) << slot;
        EXPECT_EQ(kit::Picture(MainControl(SlotControl(slot))), PlaceholderPicture) << slot;
    }
    EXPECT_EQ(kit::Picture(MainControl(kPreviewBox)), PlaceholderPicture);
    EXPECT_EQ(kit::Picture(MainControl(kLogoBox)), LogoPicture);
    for (int button : {kCopyButton, kSaveButton, kUploadButton, kRefreshButton, kNextPageButton}) {
        EXPECT_FALSE(kit::ButtonDisabled(MainControl(button))) << button;
    }
    EXPECT_TRUE(kit::ButtonDisabled(MainControl(kPrevPageButton)));
    EXPECT_EQ(kit::LabelCaption(MainControl(kPageLabel)), "1");
    EXPECT_EQ(kit::EditContent(MainControl(kScratchEdit)), "");
}

// The preview is first given other bytes, so the check shows that the press replaced them; slot 1
// still holds the placeholder because no page has been shown yet.
TEST_F(MainWindowTest, SlotPressCopiesTheSlotsBytesIntoThePreview) {
    // Before any page: the placeholder.
    kit::SetPicture(MainControl(kPreviewBox), ByteBuffer{1, 2, 3});
    kit::probe::PressLeft(MainControl(SlotControl(1)), 5, 5);
    EXPECT_EQ(kit::Picture(MainControl(kPreviewBox)), PlaceholderPicture);

    // An animated GIF: the same bytes, playing, never enlarged.
    const ByteBuffer gif = testgif::TwoFrames(40, 30);
    kit::SetPicture(MainControl(SlotControl(7)), gif);
    kit::probe::PressLeft(MainControl(SlotControl(7)), 90, 90);
    EXPECT_EQ(kit::Picture(MainControl(kPreviewBox)), gif);
    EXPECT_TRUE(kit::probe::Animating(MainControl(kPreviewBox)));
    // The 40x30 GIF is centred in the 280x280 preview and not enlarged: (280 - 40) / 2 = 120 and
    // (280 - 30) / 2 = 125.
    EXPECT_EQ(kit::probe::ShownRect(MainControl(kPreviewBox)), (Rect{120, 125, 40, 30}));

    // An empty slot empties the preview.
    kit::SetPicture(MainControl(SlotControl(12)), ByteBuffer());
    kit::probe::PressLeft(MainControl(SlotControl(12)), 5, 5);
    EXPECT_TRUE(kit::Picture(MainControl(kPreviewBox)).empty());
}

TEST_F(MainWindowTest, FramePressStartsTheWindowMoveOnTheMainWindow) {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    // Recorder is put in front of the form's procedure only for these three presses, and the old
    // procedure is put back straight after them, so later tests do not run through Recorder.
    formProcedure = wm::SetWindowLongPtrA(main, wm::GWL_WNDPROC, reinterpret_cast<wm::LONG_PTR>(&Recorder));
    sysCommands.clear();
    kit::probe::PressLeft(MainControl(kMainFrame), 600, 40);  // on the frame, away from every control
    kit::probe::PressLeft(MainControl(kHintLabel), 5, 5);     // labels let the press through to the frame
    kit::probe::PressLeft(MainControl(kLogoBox), 5, 5);       // so does the logo, which has no press handler
    wm::SetWindowLongPtrA(main, wm::GWL_WNDPROC, formProcedure);
    // Each of the three presses must reach the window as exactly one WM_SYSCOMMAND, whether it
    // landed on the frame, the label or the logo.
    ASSERT_EQ(sysCommands.size(), 3u);
    EXPECT_EQ(sysCommands[0].second, 0xF012u);
}

TEST_F(MainWindowTest, UploadWindowOpensModalWithItsControls) {
    bool checked = false;
    // The hook runs while the modal dialog is open; it asks for the dialog to be destroyed so that
    // LoadModalDialog returns, and checked shows afterwards that the hook ran at all.
    form::SetDialogHook([&](int dialog) {
        const WindowHandle handle = form::WindowHandleOf(dialog);
        wm::RECT r;
        wm::GetWindowRect(handle, &r);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<int>{50, 50, 715, 192}));
        const std::map<int, Rect> places = {
            {kUploadFrame, {0, 0, 715, 192}},   {kAddressLabel, {297, 40, 120, 32}},
            {kAddressEdit, {17, 91, 680, 32}},  {kSendButton, {17, 143, 680, 32}},
            {kServerStatusGroup, {257, -30, 536, 30}}, {kServerStatusLabel, {160, 4, 216, 24}},
        };
        for (const auto& [id, place] : places) {
            EXPECT_EQ(kit::probe::Place(UploadControl(id)), place) << id;
        }
        // The status group and its label lie wholly above the client area.
        const Rect status = kit::probe::PlaceInWindow(UploadControl(kServerStatusLabel));
        // The status group sits at top -30 with a height of 30, and the label lies inside it, so a
        // bottom edge at or above 0 puts it wholly outside the client area.
        EXPECT_LE(status.top + status.height, 0);
        EXPECT_EQ(kit::EditContent(UploadControl(kAddressEdit)), "");
        // The main window is disabled for as long as the modal dialog is open.
        EXPECT_FALSE(wm::IsWindowEnabled(form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()))));
        // Its frame binds no press: nothing moves the window.
        sysCommands.clear();
        kit::probe::PressLeft(UploadControl(kUploadFrame), 300, 20);
        EXPECT_TRUE(sysCommands.empty());
        checked = true;
        form::DestroyWindowLater(dialog);
    });
    form::LoadModalDialog(UploadWindowTemplate());
    form::SetDialogHook(nullptr);
    EXPECT_TRUE(checked);
    // Once the dialog is closed, its template no longer has a loaded window, so LoadedWindowId
    // gives 0.
    EXPECT_EQ(form::LoadedWindowId(UploadWindowTemplate()), 0);
}

TEST(WindowArt, PicturesArePngsOfTheirSizes) {
    // The PNG header: width and height (big-endian), bit depth, colour type (6: RGBA).
    auto header = [](const ByteBuffer& png) {
        // Reads four bytes as a big-endian number; for example, bytes 0, 0, 0, 175 read as 175.
        // Offsets 16 and 20 lie past the 8-byte signature and the first chunk's length and type
        // fields.
        auto word = [&](int at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
        return std::vector<int>{word(16), word(20), png[24], png[25]};
    };
    // Checking that each buffer is longer than 26 bytes keeps the header reads, which go up to
    // index 25, inside the buffer.
    ASSERT_GT(PlaceholderPicture.size(), 26u);
    ASSERT_GT(LogoPicture.size(), 26u);
    EXPECT_EQ(ByteBuffer(PlaceholderPicture.begin(), PlaceholderPicture.begin() + 8),
              (ByteBuffer{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(header(PlaceholderPicture), (std::vector<int>{175, 126, 8, 6}));
    const std::vector<int> logo = header(LogoPicture);
    EXPECT_EQ(logo[0], 208);
    EXPECT_EQ(logo[1], 56);
}

}  // namespace
