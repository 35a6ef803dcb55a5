// The two windows as their templates build them, and the handlers that belong to the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <map>
#include <vector>

#include "app/app_globals.h"
#include "app/program_main.h"
#include "app/window_art.h"
#include "app/window_templates.h"
#include "platform/form/startup.h"
#include "platform/form/windows.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/picture_box.h"
#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"
#include "platform/kit/test_gif.h"

namespace {

void Press(QWidget* target, QPoint at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Messages that reach the main window's procedure, recorded in front of it.
std::vector<std::pair<wm::UINT, wm::WPARAM>> sysCommands;
wm::LONG_PTR formProcedure = 0;
wm::LRESULT Recorder(wm::HWND h, wm::UINT message, wm::WPARAM w, wm::LPARAM l) {
    if (message == wm::WM_SYSCOMMAND) sysCommands.push_back({message, w});
    return wm::CallWindowProcA(formProcedure, h, message, w, l);
}

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        form::StartFormRuntime();
        InitGlobals();
        form::LoadStartWindow(&MainWindowTemplate());
    }
    static QWidget* Control(int id) { return kit::FindControl(MainControl(id)); }
};

TEST_F(MainWindowTest, WindowIsShownAt50x50With1050x689) {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(wm::IsWindowVisible(main));
    wm::RECT r;
    wm::GetWindowRect(main, &r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
              (std::vector<int>{50, 50, 1050, 689}));
    EXPECT_EQ(wm::WidgetOf(main)->windowTitle(), QStringLiteral("Velmora"));
}

TEST_F(MainWindowTest, EveryControlHasItsPlaceAndInitialState) {
    // left, top, width, height relative to the parent (the grid boxes: to 分组框EX1).
    const std::map<int, QRect> places = {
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
    for (const auto& [id, place] : places) {
        QWidget* control = Control(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->geometry(), place) << id;
        EXPECT_EQ(control->isVisible(), id != kScratchEdit) << id;
    }
    for (int slot = 1; slot <= 12; ++slot) {
        EXPECT_EQ(Control(SlotControl(slot))->parentWidget(), Control(kGridGroup)) << slot;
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

TEST_F(MainWindowTest, SlotPressCopiesTheSlotsBytesIntoThePreview) {
    // Before any page: the placeholder.
    kit::SetPicture(MainControl(kPreviewBox), ByteBuffer{1, 2, 3});
    Press(Control(SlotControl(1)), {5, 5});
    EXPECT_EQ(kit::Picture(MainControl(kPreviewBox)), PlaceholderPicture);

    // An animated GIF: the same bytes, playing, never enlarged.
    const ByteBuffer gif = testgif::TwoFrames(40, 30);
    kit::SetPicture(MainControl(SlotControl(7)), gif);
    Press(Control(SlotControl(7)), {90, 90});
    EXPECT_EQ(kit::Picture(MainControl(kPreviewBox)), gif);
    auto* preview = static_cast<kit::PictureBox*>(Control(kPreviewBox));
    EXPECT_TRUE(preview->Animating());
    EXPECT_EQ(preview->ShownRect().size(), QSize(40, 30));

    // An empty slot empties the preview.
    kit::SetPicture(MainControl(SlotControl(12)), ByteBuffer());
    Press(Control(SlotControl(12)), {5, 5});
    EXPECT_TRUE(kit::Picture(MainControl(kPreviewBox)).empty());
}

TEST_F(MainWindowTest, FramePressStartsTheWindowMoveOnTheMainWindow) {
    const WindowHandle main = form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()));
    formProcedure = wm::SetWindowLongPtrA(main, wm::GWL_WNDPROC, reinterpret_cast<wm::LONG_PTR>(&Recorder));
    sysCommands.clear();
    Press(Control(kMainFrame), {600, 40});   // on the frame, away from every control
    Press(Control(kHintLabel), {5, 5});      // labels let the press through to the frame
    Press(Control(kLogoBox), {5, 5});        // so does the logo, which has no press handler
    wm::SetWindowLongPtrA(main, wm::GWL_WNDPROC, formProcedure);
    ASSERT_EQ(sysCommands.size(), 3u);
    EXPECT_EQ(sysCommands[0].second, 0xF012u);
}

TEST_F(MainWindowTest, UploadWindowOpensModalWithItsControls) {
    bool checked = false;
    form::SetDialogHook([&](int dialog) {
        const WindowHandle handle = form::WindowHandleOf(dialog);
        wm::RECT r;
        wm::GetWindowRect(handle, &r);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<int>{50, 50, 715, 192}));
        const std::map<int, QRect> places = {
            {kUploadFrame, {0, 0, 715, 192}},   {kAddressLabel, {297, 40, 120, 32}},
            {kAddressEdit, {17, 91, 680, 32}},  {kSendButton, {17, 143, 680, 32}},
            {kServerStatusGroup, {257, -30, 536, 30}}, {kServerStatusLabel, {160, 4, 216, 24}},
        };
        for (const auto& [id, place] : places) {
            QWidget* control = kit::FindControl(UploadControl(id));
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->geometry(), place) << id;
        }
        // The status group and its label lie wholly above the client area.
        QWidget* status = kit::FindControl(UploadControl(kServerStatusLabel));
        EXPECT_LE(status->mapTo(wm::WidgetOf(handle), QPoint(0, status->height())).y(), 0);
        EXPECT_EQ(kit::EditContent(UploadControl(kAddressEdit)), "");
        EXPECT_FALSE(wm::IsWindowEnabled(form::WindowHandleOf(form::LoadedWindowId(MainWindowTemplate()))));
        // Its frame binds no press: nothing moves the window.
        sysCommands.clear();
        Press(kit::FindControl(UploadControl(kUploadFrame)), {300, 20});
        EXPECT_TRUE(sysCommands.empty());
        checked = true;
        form::DestroyWindowLater(dialog);
    });
    form::LoadModalDialog(UploadWindowTemplate());
    form::SetDialogHook(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(form::LoadedWindowId(UploadWindowTemplate()), 0);
}

TEST(WindowArt, PicturesHaveTheirSizesAndFormats) {
    const QImage placeholder = QImage::fromData(PlaceholderPicture.data(), static_cast<int>(PlaceholderPicture.size()), "PNG");
    EXPECT_EQ(placeholder.size(), QSize(175, 126));
    EXPECT_TRUE(placeholder.hasAlphaChannel());
    // PNG header: 8-bit samples, colour type 6 (RGBA).
    ASSERT_GT(PlaceholderPicture.size(), 26u);
    EXPECT_EQ(PlaceholderPicture[24], 8);
    EXPECT_EQ(PlaceholderPicture[25], 6);
    EXPECT_EQ(qAlpha(placeholder.pixel(0, 0)), 0);  // transparent ground

    const QImage logo = QImage::fromData(LogoPicture.data(), static_cast<int>(LogoPicture.size()), "PNG");
    EXPECT_EQ(logo.size(), QSize(208, 56));
    EXPECT_LT(qGray(logo.pixel(100, 3)), 60);  // dark ground
}

}  // namespace
