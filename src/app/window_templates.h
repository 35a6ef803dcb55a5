#pragma once
// The two window templates, the ids of their controls, and references to the controls of the live
// windows loaded from them.
#include "base/window_ref.h"
#include "platform/form/window_template.h"

// Controls of 窗口_主界面.
enum MainWindowControl : int {
    kMainFrame = 1,   // 窗口EX1
    kLogoBox,         // 图片框_LOGO
    kGridGroup,       // 分组框EX1
    kSlot1,           // 图片框EX1 … 图片框EX12, in reading order
    kSlot12 = kSlot1 + 11,
    kPreviewBox,      // 图片框_预览
    kCopyButton,      // 按钮_复制到粘贴板
    kSaveButton,      // 按钮_保存到本地
    kUploadButton,    // 按钮_上传图片
    kRefreshButton,   // 按钮_刷新数据
    kScratchEdit,     // 编辑框EX1, never shown
    kHintLabel,       // 标签EX1
    kPrevPageButton,  // 按钮_上一页
    kPageLabel,       // 标签_页数
    kNextPageButton,  // 按钮_下一页
    kClient,          // 客户1
};

// Controls of 窗口_上传.
enum UploadWindowControl : int {
    kUploadFrame = 1,    // 窗口EX1
    kAddressLabel,       // 标签EX1
    kAddressEdit,        // 编辑框EX1
    kSendButton,         // 按钮_刷新数据, captioned "确认上传"
    kServerStatusGroup,  // 分组框_服务器状态, above the client area
    kServerStatusLabel,  // 标签_服务器状态
};

const form::WindowTemplate& MainWindowTemplate();
const form::WindowTemplate& UploadWindowTemplate();

// A control of the live main window, or of the live upload window.
ControlRef MainControl(int control);
ControlRef UploadControl(int control);
// The picture box of slot 1 … 12 of the grid.
int SlotControl(int slot);
