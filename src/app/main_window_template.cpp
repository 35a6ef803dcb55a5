// 窗口_主界面: the picture grid, the preview with its buttons, paging, and the server connection.
#include "app/app_texts.h"
#include "app/clipboard_save.h"
#include "app/main_window_startup.h"
#include "app/page_display.h"
#include "app/server_link.h"
#include "app/window_art.h"
#include "app/window_events.h"
#include "app/window_templates.h"
#include "platform/form/windows.h"

namespace {

using kit::ControlKind;
using kit::ControlSpec;
using kit::FontSpec;
using kit::TextAlign;
using kit::TextColour;

// This is shared by every control built with Button.
const FontSpec kButtonFont{kFontYaHei, 16};

// Every button is 32 pixels high, with white text in the shared font; only the place, width,
// caption, handler and disabled state differ. Only the previous-page button is built disabled,
// since the program starts on page 1.
ControlSpec Button(int id, const char* name, int left, int top, int width, const char* caption, kit::Handler onClick,
                   bool disabled = false) {
    return {.id = id, .name = name, .kind = ControlKind::Button, .left = left, .top = top, .width = width,
            .height = 32, .caption = Text(caption), .disabled = disabled, .font = kButtonFont,
            .colour = TextColour::White, .onClick = onClick};
}

// Each slot is a 180-pixel square in the grid group, with columns about 186 apart and rows 192
// apart. The last slot ends at 748 by 572, inside the group's 760 by 592.
ControlSpec Slot(int n, const char* name, int left, int top, kit::Handler onPress) {
    return {.id = SlotControl(n), .name = name, .kind = ControlKind::PictureBox, .parent = kGridGroup,
            .left = left, .top = top, .width = 180, .height = 180, .picture = PlaceholderPicture,
            .displayMode = kit::kPictureShrinkToFit, .animate = true, .onPress = onPress};
}

// The template is built once. The ids given here are what MainControl, SlotControl and the
// handlers use to find each control.
form::WindowTemplate Make() {
    form::WindowTemplate t;
    t.name = kMainWindowName;
    t.title = "Velmora";
    t.left = 50;
    t.top = 50;
    // The grid group ends at 763 across and 680 down, and the right column ends at 1048 across and
    // 680 down, so everything fits within 1050 by 689.
    t.width = 1050;
    t.height = 689;
    // It runs before the window is first shown, and it ends the program when the server cannot be
    // reached.
    t.onCreated = &OnMainWindowCreated;
    // Each id must be unique and must match what MainControl asks for. The page label starts at
    // "1" with the previous-page button disabled, which agrees with CurrentPage = 1 set in the
    // created event. The TCP client has no place or size, and its data goes to OnServerData.
    t.controls = {
        // The frame skins the whole window; its own place in the template does not limit it. Its caption
        // is the kit's default.
        {.id = kMainFrame, .name = kFrameName, .kind = ControlKind::Frame, .width = 48, .height = 48,
         .font = FontSpec{kFontSimSun, 12}, .onPress = &OnFramePress},
        {.id = kLogoBox, .name = kLogoBoxName, .kind = ControlKind::PictureBox, .left = 8, .top = 16, .width = 208,
         .height = 56, .picture = LogoPicture, .displayMode = kit::kPictureStretched, .animate = false,
         .skinned = false},
        {.id = kGridGroup, .name = kGridGroupName, .kind = ControlKind::GroupBox, .left = 3, .top = 88,
         .width = 760, .height = 592},
        // The grid, in reading order; the first row stands 2 pixels further right.
        Slot(1, kSlotName1, 10, 8, &OnSlotPress<1>),
        Slot(2, kSlotName2, 196, 8, &OnSlotPress<2>),
        Slot(3, kSlotName3, 382, 8, &OnSlotPress<3>),
        Slot(4, kSlotName4, 570, 8, &OnSlotPress<4>),
        Slot(5, kSlotName5, 8, 200, &OnSlotPress<5>),
        Slot(6, kSlotName6, 194, 200, &OnSlotPress<6>),
        Slot(7, kSlotName7, 380, 200, &OnSlotPress<7>),
        Slot(8, kSlotName8, 568, 200, &OnSlotPress<8>),
        Slot(9, kSlotName9, 8, 392, &OnSlotPress<9>),
        Slot(10, kSlotName10, 194, 392, &OnSlotPress<10>),
        Slot(11, kSlotName11, 380, 392, &OnSlotPress<11>),
        Slot(12, kSlotName12, 568, 392, &OnSlotPress<12>),
        {.id = kPreviewBox, .name = kPreviewBoxName, .kind = ControlKind::PictureBox, .left = 766, .top = 88,
         .width = 280, .height = 280, .picture = PlaceholderPicture, .displayMode = kit::kPictureShrinkToFit,
         .animate = true},
        Button(kCopyButton, kCopyButtonName, 766, 376, 280, kCopyCaption, &OnCopyClick),
        Button(kSaveButton, kSaveButtonName, 766, 415, 280, kSaveCaption, &OnSaveClick),
        Button(kUploadButton, kUploadButtonName, 766, 455, 280, kUploadCaption, &OnUploadClick),
        Button(kRefreshButton, kRefreshButtonName, 768, 495, 280, kRefreshCaption, &OnRefreshClick),
        // The list download's scratch buffer; never shown.
        {.id = kScratchEdit, .name = kEditBoxName, .kind = ControlKind::EditBox, .left = 776, .top = 496,
         .width = 40, .height = 24, .visible = false, .font = FontSpec{kFontSimSun, 12}},
        {.id = kHintLabel, .name = kLabelName, .kind = ControlKind::Label, .left = 767, .top = 559, .width = 280,
         .height = 48, .caption = Text(kHintCaption), .font = FontSpec{kFontYaHei, 14},
         .colour = TextColour::White},
        Button(kPrevPageButton, kPrevPageButtonName, 768, 648, 114, kPrevPageCaption, &OnPrevPageClick, true),
        {.id = kPageLabel, .name = kPageLabelName, .kind = ControlKind::Label, .left = 886, .top = 648,
         .width = 39, .height = 32, .caption = Text("1"), .font = FontSpec{kFontYaHei, 16},
         .colour = TextColour::White, .align = TextAlign::Centre},
        Button(kNextPageButton, kNextPageButtonName, 930, 648, 114, kNextPageCaption, &OnNextPageClick),
        {.id = kClient, .name = kClientName, .kind = ControlKind::TcpClient, .onData = &OnServerData},
    };
    return t;
}

}  // namespace

const form::WindowTemplate& MainWindowTemplate() {
    // The template is made on the first call and never freed, so the reference stays valid for
    // worker threads and exit routines up to the end of the process. The function-local static
    // makes that first construction happen once even when threads race to it.
    static const form::WindowTemplate* const window = new form::WindowTemplate(Make());
    return *window;
}

// This pairs the loaded main window's id with a control id. It is also called from worker threads,
// such as the list download's.
ControlRef MainControl(int control) { return {form::LoadedWindowId(MainWindowTemplate()), control}; }

// Slot 1 maps to kSlot1 and slot 12 to kSlot1 + 11, so the twelve slot ids must be consecutive.
int SlotControl(int slot) { return kSlot1 + slot - 1; }
