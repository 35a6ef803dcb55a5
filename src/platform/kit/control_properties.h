#pragma once
// The kit's control properties and commands, by window-and-control reference. They may be used from
// any thread: off the UI thread the work is handed to the UI thread (the multi-thread mode), so a read
// never sees half a write. A read waits for its answer; a write is queued in order without waiting and
// is in place before any later access to a control through the kit, on any thread, can see the control.
// A reference whose control is gone, or that names a control of another kind, reads the empty value and
// ignores writes.
#include <memory>
#include <optional>

#include "base/text.h"
#include "base/window_ref.h"

namespace kit {

// Buttons: a disabled button is drawn dimmed and raises no click.
void SetButtonDisabled(ControlRef button, bool disabled);
bool ButtonDisabled(ControlRef button);

// Labels.
void SetLabelCaption(ControlRef label, const Text& caption);
Text LabelCaption(ControlRef label);

// Edit boxes: the content exactly as it was put in.
Text EditContent(ControlRef box);
void SetEditContent(ControlRef box, const Text& content);
// Insert text: position -1 appends to the content. The fourth argument is accepted and not used.
void exui_charuwenben_EditboxEx(ControlRef box, int position, const Text& text,
                                std::optional<int> fourth = std::nullopt);

// Picture boxes: a copy of exactly the bytes last written; the empty buffer empties the box. Bytes handed
// over whole are held as they are, not copied, and shared with every box that shows them.
ByteBuffer Picture(ControlRef box);
// The same bytes, shared rather than copied: null when the box holds none. They never change.
std::shared_ptr<const ByteBuffer> SharedPicture(ControlRef box);
void SetPicture(ControlRef box, const ByteBuffer& bytes);
void SetPicture(ControlRef box, ByteBuffer&& bytes);
// The picture of one box, byte for byte, becomes another's, shared rather than copied.
void CopyPicture(ControlRef from, ControlRef to);

// The multi-thread compatibility level. Property access from other threads is always handed to the UI
// thread; the level is recorded.
void exui_shedingduoxianchengjianrongjibie_qitamingling(int level);

}  // namespace kit
