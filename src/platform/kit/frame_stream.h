#pragma once
// One box's way through an animation that is not kept: each frame decoded on a decoding thread when the
// box comes to it, handed over in the form the box draws (its shown format, scaled as the box draws it
// when the picture is shown smaller than it is: see ScaledAsDrawn), and forgotten once shown. The box asks for one frame at
// a time; the stream reads on from where it stands, and from the start for an earlier frame.
#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>

#include "platform/kit/decode_memory.h"
#include "platform/kit/picture_frames.h"
#include "platform/kit/picture_reader.h"
#include "platform/kit/picture_rect.h"

namespace kit {

class FrameStream : public std::enable_shared_from_this<FrameStream> {
public:
    FrameStream(PictureBytes bytes, QSize canvas, const BoxLook& look);
    ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    enum class Answer { Pending, Frame, End };
    // UI thread. The answer for frame n: the frame with its delay, End when the animation has no such
    // frame, or Pending, in which case the frame is asked for and wake is called once it is there.
    Answer Take(int n, const std::shared_ptr<Wake>& wake, QImage* image, int* delayMs);

private:
    // Decodes what is asked for until what it decoded is still what is asked for.
    void Run();
    QImage Decode(int n, int* delayMs);

    const PictureBytes bytes_;
    const QSize canvas_;
    const BoxLook look_;

    std::mutex mutex_;
    int asked_ = -1;  // the frame being decoded or decoded
    std::weak_ptr<Wake> wake_;
    bool running_ = false;
    bool ready_ = false;
    bool end_ = false;
    QImage image_;
    int delayMs_ = 0;

    // The running decoding only, and whoever lets the reader go while it is parked between frames.
    std::unique_ptr<PictureReader> reader_;
    std::shared_ptr<ParkedDecoder> parking_;
};

}  // namespace kit
