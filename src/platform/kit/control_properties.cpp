#include "platform/kit/control_properties.h"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/kit/button.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/edit_box.h"
#include "platform/kit/label.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"

namespace kit {
namespace {

std::atomic<int> multiThreadLevel{0};

// Runs use(control) on the UI thread when ref names a control of kind C, and waits for it.
template <class C, class Use>
void WithControl(ControlRef ref, Use use) {
    RunOnUiThread([&] {
        if (auto* control = dynamic_cast<C*>(FindControl(ref))) use(*control);
    });
}

// Hands use(control) to the UI thread without waiting: the write is queued ahead of any later access
// to a control, so nothing can see the control without it. use owns what it writes.
template <class C, class Use>
void WriteControl(ControlRef ref, Use use) {
    PostToUiThread([ref, use = std::move(use)]() mutable {
        if (auto* control = dynamic_cast<C*>(FindControl(ref))) use(*control);
    });
}

}  // namespace

void SetButtonDisabled(ControlRef button, bool disabled) {
    WriteControl<Button>(button, [disabled](Button& b) { b.SetDisabled(disabled); });
}

bool ButtonDisabled(ControlRef button) {
    bool disabled = false;
    WithControl<Button>(button, [&](Button& b) { disabled = b.Disabled(); });
    return disabled;
}

void SetLabelCaption(ControlRef label, const Text& caption) {
    WriteControl<Label>(label, [caption](Label& l) { l.SetCaption(caption); });
}

Text LabelCaption(ControlRef label) {
    Text caption;
    WithControl<Label>(label, [&](Label& l) { caption = l.Caption(); });
    return caption;
}

Text EditContent(ControlRef box) {
    Text content;
    WithControl<EditBox>(box, [&](EditBox& e) { content = e.Content(); });
    return content;
}

void SetEditContent(ControlRef box, const Text& content) {
    WriteControl<EditBox>(box, [content](EditBox& e) { e.SetContent(content); });
}

void exui_charuwenben_EditboxEx(ControlRef box, int position, const Text& text, std::optional<int>) {
    WriteControl<EditBox>(box, [position, text](EditBox& e) { e.Insert(position, text); });
}

ByteBuffer Picture(ControlRef box) {
    ByteBuffer bytes;
    WithControl<PictureBox>(box, [&](PictureBox& p) { bytes = p.Picture(); });
    return bytes;
}

std::shared_ptr<const ByteBuffer> SharedPicture(ControlRef box) {
    PictureBytes bytes;
    WithControl<PictureBox>(box, [&](PictureBox& p) { bytes = p.SharedPicture(); });
    return bytes;
}

void SetPicture(ControlRef box, const ByteBuffer& bytes) {
    // On the UI thread the box finds bytes it already shows without a copy.
    if (OnUiThread()) {
        WithControl<PictureBox>(box, [&](PictureBox& p) { p.SetPicture(bytes); });
        return;
    }
    SetPicture(box, ByteBuffer(bytes));
}

void SetPicture(ControlRef box, ByteBuffer&& bytes) {
    PictureBytes shared = HoldPictureBytes(std::move(bytes));
    WriteControl<PictureBox>(box, [shared = std::move(shared)](PictureBox& p) { p.SetPicture(shared); });
}

void CopyPicture(ControlRef from, ControlRef to) {
    RunOnUiThread([&] {
        auto* source = dynamic_cast<PictureBox*>(FindControl(from));
        auto* target = dynamic_cast<PictureBox*>(FindControl(to));
        if (target == nullptr) return;
        if (PictureBytes bytes = source != nullptr ? source->SharedPicture() : nullptr) {
            target->SetPicture(std::move(bytes));
        } else {
            target->SetPicture(ByteBuffer());
        }
    });
}

void exui_shedingduoxianchengjianrongjibie_qitamingling(int level) { multiThreadLevel = level; }

}  // namespace kit
