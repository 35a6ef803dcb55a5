#pragma once
// Message boxes: task-modal, without an owner unless one is given, captioned "信息：" when no caption is
// given. A test hook can take the place of the box: it observes each call and gives the answer.
#include <functional>
#include <optional>

#include "base/text.h"
#include "base/window_ref.h"

namespace form {

inline constexpr int MB_OK = 0x00000000;
inline constexpr int MB_ICONERROR = 0x00000010;
inline constexpr int MB_SYSTEMMODAL = 0x00001000;
inline constexpr int MB_TASKMODAL = 0x00002000;
inline constexpr int IDOK = 1;

// Shows the box on the UI thread and returns when it has been dismissed (IDOK). MB_TASKMODAL is added
// to the style unless it holds MB_SYSTEMMODAL.
int ShowMessageBox(const Text& text, int style, std::optional<Text> caption = std::nullopt,
                   std::optional<WindowHandle> owner = std::nullopt);

struct MessageBoxCall {
    Text text;
    Text caption;
    int style = 0;          // as the box is shown, MB_TASKMODAL included
    WindowHandle owner = 0;
};
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;

// With a hook set, no box is shown: the hook runs on the UI thread in its place and its result is the
// box's answer. An empty hook shows real boxes again.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace form
