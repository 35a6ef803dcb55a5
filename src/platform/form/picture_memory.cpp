#include "platform/form/picture_memory.h"

#include "platform/kit/picture_frames.h"
#include "platform/kit/ui_thread.h"

namespace form {

std::int64_t PictureBytesHeld() { return kit::PictureFrames::BytesHeld(); }

std::int64_t PictureBytesHeldOnceTaken() {
    kit::RunOnUiThread([] {});  // it runs after everything queued before it
    return PictureBytesHeld();
}

}  // namespace form
