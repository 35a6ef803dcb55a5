// 窗口_上传: the address of a picture on the web, and the button that sends it.
#include "app/app_texts.h"
#include "app/server_link.h"
#include "app/window_templates.h"
#include "platform/form/windows.h"

namespace {

using kit::ControlKind;
using kit::FontSpec;
using kit::TextAlign;
using kit::TextColour;

// Builds the window's description. The frame control gives only a size and no left or top. The
// edit box and the send button share one column 680 wide that starts at left 17.
form::WindowTemplate Make() {
    form::WindowTemplate t;
    t.name = kUploadWindowName;
    t.left = 50;
    t.top = 50;
    t.width = 715;
    t.height = 192;
    // The send button is the only control given a click handler, OnUploadSendClick. The status
    // label names kServerStatusGroup as its parent, so its left 160 and top 4 count from the
    // group's corner, which sits at top -30.
    t.controls = {
        {.id = kUploadFrame, .name = kFrameName, .kind = ControlKind::Frame, .width = 48, .height = 48,
         .caption = Text(kUploadFrameCaption), .font = FontSpec{kFontYaHei, 14}},
        {.id = kAddressLabel, .name = kLabelName, .kind = ControlKind::Label, .left = 297, .top = 40, .width = 120,
         .height = 32, .caption = Text(kAddressLabelCaption), .font = FontSpec{kFontYaHei, 16},
         .colour = TextColour::White, .align = TextAlign::Centre},
        {.id = kAddressEdit, .name = kEditBoxName, .kind = ControlKind::EditBox, .left = 17, .top = 91,
         .width = 680, .height = 32, .font = FontSpec{kFontYaHei, 16}},
        {.id = kSendButton, .name = kRefreshButtonName, .kind = ControlKind::Button, .left = 17, .top = 143,
         .width = 680, .height = 32, .caption = Text(kConfirmUploadCaption), .font = FontSpec{kFontYaHei, 16},
         .colour = TextColour::White, .onClick = &OnUploadSendClick},
        // Lies wholly above the client area, so neither it nor its label is ever seen.
        {.id = kServerStatusGroup, .name = kServerStatusGroupName, .kind = ControlKind::GroupBox, .left = 257,
         .top = -30, .width = 536, .height = 30},
        {.id = kServerStatusLabel, .name = kServerStatusLabelName, .kind = ControlKind::Label,
         .parent = kServerStatusGroup, .left = 160, .top = 4, .width = 216, .height = 24,
         .font = FontSpec{kFontYaHei, 18}, .colour = TextColour::Black},
    };
    return t;
}

}  // namespace

const form::WindowTemplate& UploadWindowTemplate() {
    // The template is built on the first call and never destroyed, so the returned reference stays
    // valid until the process ends. The function-local static makes that first construction happen
    // once even when several threads call at the same time.
    static const form::WindowTemplate* const window = new form::WindowTemplate(Make());
    return *window;
}

// Pairs the id that form::LoadedWindowId gives for this template with a control id such as
// kAddressEdit.
ControlRef UploadControl(int control) { return {form::LoadedWindowId(UploadWindowTemplate()), control}; }
