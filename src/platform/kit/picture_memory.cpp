#include "platform/kit/picture_memory.h"

#include "platform/kit/picture_frames.h"
#include "platform/kit/ui_thread.h"

namespace kit {

std::int64_t PictureBytesHeld() { return PictureFrames::BytesHeld(); }

std::int64_t PictureBytesHeldOnceTaken() {
    RunOnUiThread([] {});  // it runs after everything queued before it
    return PictureBytesHeld();
}

}  // namespace kit
