#pragma once
// A picture decoded once and shared by every box that shows the same bytes.
//
// Its first frame is there at once when decoding it is cheap (a small canvas and little compressed data,
// judged before decoding): it is decoded on the UI thread when a box first asks for it. Any other is
// decoded on a decoding thread, and so is every further frame. A picture shown smaller than it is keeps
// its first frame only as each box draws it (scaled), never at full size. An animation keeps its frames
// as compact frames (changed rectangles, 8-bit indexes, deflated), decoded one after the other in the
// background from the moment a box comes to the second frame, so that a loop never decodes again. Until
// then nothing more decodes: the pictures of a page arrive and show their first frames without decoding
// work beside them. One that does not fit the budget (its canvas is large, its frames take more than one
// picture may keep, or all pictures keep too much already) keeps none: boxes play it from frames decoded
// as they come due (FrameStream).
//
// Of, First and WakeOnProgress run on the UI thread; the frame queries may be asked on any thread, and
// the last owner may let go on any thread.
#include <QImage>
#include <QRect>
#include <QSize>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/kit/compact_frame.h"
#include "platform/kit/picture_header.h"
#include "platform/kit/picture_reader.h"
#include "platform/kit/picture_rect.h"

namespace kit {

// Called on the UI thread when decoding has moved on; held weakly by whoever will call it.
using Wake = std::function<void()>;

class PictureFrames : public std::enable_shared_from_this<PictureFrames> {
public:
    // The picture of these bytes, shared with whoever holds the same bytes decoded. The copying form copies
    // the bytes only when nobody holds them yet. Empty bytes give null.
    static std::shared_ptr<PictureFrames> Of(PictureBytes bytes, bool animate);
    static std::shared_ptr<PictureFrames> Of(const ByteBuffer& bytes, bool animate);
    // The bytes of all pictures held now (by boxes, and by decoding under way), each picture once however
    // many boxes show it. Safe on any thread.
    static qint64 BytesHeld();

    PictureFrames(PictureBytes bytes, bool animate);
    ~PictureFrames();
    PictureFrames(const PictureFrames&) = delete;
    PictureFrames& operator=(const PictureFrames&) = delete;

    const ByteBuffer& Bytes() const { return *bytes_; }
    const PictureBytes& SharedBytes() const { return bytes_; }

    // The picture's size (an animation's canvas) once its first frame has decoded; empty before and when
    // nothing decodes.
    QSize Size() const;
    // Frame 0 as a box of this look draws it: the decoded frame, or for a picture shown smaller than it
    // is, the pixels drawing it there gives (ScaledAsDrawn). Null while it is decoded elsewhere (ask
    // again on the next wake) and when nothing decodes (Failed).
    QImage First(const BoxLook& look);
    int FirstDelayMs() const;
    bool Failed() const;
    // Calls wake once, on the UI thread, the next time decoding moves on. UI thread.
    void WakeOnProgress(const std::shared_ptr<Wake>& wake);

    // Starts keeping the frames of an animation that is to be kept, once: a box calls it when the second
    // frame comes due. UI thread.
    void KeepFrames();

    // More than one frame has been found.
    bool Animated() const;
    // The frames are kept and all of them have been read: FrameCount is final.
    bool AllRead() const;
    // Its frames are not kept: boxes play it from frames decoded as they come due.
    bool Streamed() const;
    // Frames kept so far.
    int FrameCount() const;
    // What a box needs to show a kept frame besides its pixels.
    struct FrameShown {
        int delayMs = 0;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    };
    // Brings a canvas of Size() that shows frame - 1 (anything, for frame 0) to `frame` when that frame is
    // kept; nothing otherwise.
    std::optional<FrameShown> PaintFrame(int frame, QImage& canvas) const;

private:
    // Whether decoding frame 0 on a canvas of this size costs little enough for the UI thread, judged from
    // its canvas and its compressed data before anything is decoded.
    bool FirstIsCheap(QSize canvas) const;
    // Decodes frame 0 on the calling thread and keeps it for the look; what the look draws.
    QImage DecodeFirst(const BoxLook& look);
    // The same on a decoding thread, for a box that waits for it.
    void DecodeFirstElsewhere(const BoxLook& look);
    // Frame 0 drawn from the kept frames, once they are all kept. Under the lock.
    QImage FirstFromKept() const;
    // Keeps frame 0 as decoded or as scaled for a look; what the look draws. Under the lock.
    QImage KeepFirst(const QImage& first, const BoxLook& look, QImage scaled);
    // What the first decoding of frame 0 learnt: its size and delay, and whether frames follow and are to
    // be kept (then neither allRead_ nor streamed_ is set). Under the lock.
    void Learn(const QImage& first, int delayMs, bool mayAnimate);
    void StartKeeping();
    void KeepSome();
    void PostWake();

    const PictureBytes bytes_;
    const bool animate_;
    const PictureHeader header_;

    mutable std::mutex mutex_;
    QSize size_;
    bool learnt_ = false;
    bool failed_ = false;
    int firstDelayMs_ = 0;
    QImage first_;  // frame 0 at its own size, for boxes that show it so, until the kept frames hold it
    std::deque<std::pair<BoxLook, QImage>> scaled_;  // frame 0 as boxes that show it smaller draw it
    std::vector<BoxLook> decodingFirst_;             // looks frame 0 is being decoded for elsewhere
    int framesSeen_ = 0;
    bool allRead_ = false;
    bool streamed_ = false;
    bool keepingStarted_ = false;
    std::deque<CompactFrame> frames_;
    qint64 keptBytes_ = 0;

    // UI thread only.
    std::vector<std::weak_ptr<Wake>> wakes_;
    // The decoding thread that keeps frames only, one part at a time.
    std::unique_ptr<PictureReader> reader_;
    QImage before_;  // the frame kept last, as shown
};

}  // namespace kit
