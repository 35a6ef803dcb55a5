#include "platform/kit/picture_frames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/kit/decode_threads.h"
#include "platform/kit/gif_decoder.h"
#include "platform/kit/image_pool.h"
#include "platform/kit/picture_budget.h"
#include "platform/kit/picture_header.h"
#include "platform/kit/picture_pixels.h"
#include "platform/kit/picture_rect.h"
#include "platform/kit/ui_thread.h"

namespace kit {
namespace {

// A kept frame of up to this many pixels is drawn on the UI thread in a few milliseconds; larger
// animations are decoded elsewhere as they play and never kept.
constexpr qint64 kKeptFramePixels = qint64(1) << 19;
// A first frame is decoded on the UI thread only when that is cheap: its canvas has at most this many
// pixels and its compressed data at most this many bytes (a few milliseconds' work, whatever the data
// says it holds: a GIF frame's decoding ends once its pixels are filled). Anything else is decoded on a
// decoding thread.
constexpr qint64 kUiFirstPixels = qint64(1) << 19;
constexpr qint64 kUiFirstData = qint64(256) << 10;
// How long one part of keeping an animation's frames holds a decoding thread before others get a turn.
constexpr auto kKeepingSlice = std::chrono::milliseconds(8);
// Frame 0 scaled for this many shown rectangles at most.
constexpr std::size_t kScaledFirsts = 4;

constexpr std::size_t kRecentStills = 4;
constexpr std::size_t kRecentStillBytes = 256 << 10;

std::atomic<qint64> bytesHeld{0};

struct CacheKey {
    std::size_t sample;
    std::size_t size;
    bool animate;
    bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
    std::size_t operator()(const CacheKey& k) const { return k.sample ^ (k.size * 31) ^ std::size_t(k.animate); }
};

// A key from the ends of the bytes and their length: cheap for bytes of any length; equal bytes are found
// among the few pictures that share it.
CacheKey KeyOf(const ByteBuffer& bytes, bool animate) {
    constexpr std::size_t kEnd = 4096;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const std::size_t head = std::min(kEnd, bytes.size());
    const std::size_t tail = std::min(kEnd, bytes.size() - head);
    const std::hash<std::string_view> hash;
    return {hash(std::string_view(data, head)) * 3 + hash(std::string_view(data + bytes.size() - tail, tail)),
            bytes.size(), animate};
}

using Cache = std::unordered_multimap<CacheKey, std::weak_ptr<PictureFrames>, CacheKeyHash>;

Cache& TheCache() {
    static Cache cache;  // UI thread only
    return cache;
}

std::shared_ptr<PictureFrames> Cached(const CacheKey& key, const ByteBuffer& bytes) {
    auto [from, to] = TheCache().equal_range(key);
    for (auto it = from; it != to; ++it) {
        if (auto shared = it->second.lock(); shared && (&shared->Bytes() == &bytes || shared->Bytes() == bytes))
            return shared;
    }
    return nullptr;
}

bool Larger(QSize picture, const QRect& shown) {
    return shown.width() < picture.width() || shown.height() < picture.height();
}

}  // namespace

std::shared_ptr<PictureFrames> PictureFrames::Of(PictureBytes bytes, bool animate) {
    if (!bytes || bytes->empty()) return nullptr;
    const CacheKey key = KeyOf(*bytes, animate);
    if (auto shared = Cached(key, *bytes)) return shared;
    // Decoding threads hand their results to the UI thread's queue.
    StartUiThreadHandOff();
    std::erase_if(TheCache(), [](const auto& entry) { return entry.second.expired(); });
    auto made = std::make_shared<PictureFrames>(std::move(bytes), animate);
    TheCache().emplace(key, made);
    // Small still pictures stay a while after their last box lets go: every page display shows the
    // placeholder again.
    static auto& recentStills = *new std::deque<std::shared_ptr<PictureFrames>>;  // UI thread; never destroyed
    const QSize size = made->header_.size;
    if (!GifDecoder::IsGif(made->Bytes()) && !size.isEmpty() &&
        std::size_t(size.width()) * std::size_t(size.height()) * 4 <= kRecentStillBytes) {
        recentStills.push_front(made);
        if (recentStills.size() > kRecentStills) recentStills.pop_back();
    }
    return made;
}

std::shared_ptr<PictureFrames> PictureFrames::Of(const ByteBuffer& bytes, bool animate) {
    if (bytes.empty()) return nullptr;
    if (auto shared = Cached(KeyOf(bytes, animate), bytes)) return shared;
    return Of(HoldPictureBytes(ByteBuffer(bytes)), animate);
}

qint64 PictureFrames::BytesHeld() { return bytesHeld.load(); }

PictureFrames::PictureFrames(PictureBytes bytes, bool animate)
    : bytes_(std::move(bytes)), animate_(animate), header_(ReadPictureHeader(*bytes_)) {
    bytesHeld += static_cast<qint64>(bytes_->size());
}

PictureFrames::~PictureFrames() {
    ReleaseKeptBytes(keptBytes_);
    bytesHeld -= static_cast<qint64>(bytes_->size());
    // Frame 0's pixels serve the next picture's decoding on this thread, unless a box still shows them.
    GiveImage(std::move(first_));
}

QSize PictureFrames::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

int PictureFrames::FirstDelayMs() const {
    std::lock_guard lock(mutex_);
    return firstDelayMs_;
}

bool PictureFrames::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool PictureFrames::Animated() const {
    std::lock_guard lock(mutex_);
    return framesSeen_ > 1;
}

bool PictureFrames::AllRead() const {
    std::lock_guard lock(mutex_);
    return allRead_;
}

bool PictureFrames::Streamed() const {
    std::lock_guard lock(mutex_);
    return streamed_;
}

int PictureFrames::FrameCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(frames_.size());
}

QImage PictureFrames::First(const BoxLook& look) {
    std::unique_lock lock(mutex_);
    if (failed_) return {};
    const QSize size = learnt_ ? size_ : header_.size;
    if (!size.isEmpty()) {
        if (!Larger(size, PictureRect(size, look.size, look.displayMode))) {
            if (!first_.isNull()) return first_;
            if (allRead_ && !frames_.empty()) return FirstFromKept();
        } else {
            for (const auto& [drawn, image] : scaled_)
                if (drawn == look) return image;
        }
        if (FirstIsCheap(size)) {
            lock.unlock();
            return DecodeFirst(look);
        }
    }
    if (std::find(decodingFirst_.begin(), decodingFirst_.end(), look) == decodingFirst_.end()) {
        decodingFirst_.push_back(look);
        DecodeOffUiThread([weak = weak_from_this(), look] {
            if (auto self = weak.lock()) self->DecodeFirstElsewhere(look);
        });
    }
    return {};
}

bool PictureFrames::FirstIsCheap(QSize canvas) const {
    const qint64 data = GifDecoder::IsGif(*bytes_) ? header_.firstFrameData : qint64(bytes_->size());
    return qint64(canvas.width()) * canvas.height() <= kUiFirstPixels && data <= kUiFirstData;
}

QImage PictureFrames::DecodeFirst(const BoxLook& look) {
    PictureReader reader(bytes_, PictureReader::Form::Decoded);
    int delayMs = 0;
    const QImage first = reader.Next(&delayMs) ? reader.TakeFrame() : QImage();
    QImage scaled = first.isNull() ? QImage() : ScaledAsDrawn(first, look);
    QImage drawn;
    {
        std::lock_guard lock(mutex_);
        Learn(first, delayMs, reader.SupportsAnimation());
        if (!first.isNull()) drawn = KeepFirst(first, look, std::move(scaled));
    }
    return drawn;
}

void PictureFrames::DecodeFirstElsewhere(const BoxLook& look) {
    DecodeFirst(look);
    {
        std::lock_guard lock(mutex_);
        std::erase(decodingFirst_, look);
    }
    // A large frame's decoding left free memory behind in the heap.
    TrimWhenIdle();
    PostWake();
}

QImage PictureFrames::KeepFirst(const QImage& first, const BoxLook& look, QImage scaled) {
    if (scaled.isNull()) return first_ = first;
    scaled_.emplace_front(look, std::move(scaled));
    if (scaled_.size() > kScaledFirsts) scaled_.pop_back();
    return scaled_.front().second;
}

void PictureFrames::Learn(const QImage& first, int delayMs, bool mayAnimate) {
    if (learnt_) return;
    learnt_ = true;
    if (first.isNull()) {
        failed_ = true;
        allRead_ = true;
        return;
    }
    size_ = first.size();
    firstDelayMs_ = delayMs;
    framesSeen_ = 1;
    if (!animate_ || !mayAnimate || !header_.severalImages) {
        allRead_ = true;
        return;
    }
    if (qint64(size_.width()) * size_.height() > kKeptFramePixels) {
        // Too large to keep: it plays as it decodes.
        framesSeen_ = 2;
        streamed_ = true;
        return;
    }
    framesSeen_ = 2;
}

void PictureFrames::KeepFrames() {
    {
        std::lock_guard lock(mutex_);
        // Kept frames are wanted once frame 0 has shown that more follow and fit (see Learn).
        if (keepingStarted_ || !learnt_ || allRead_ || streamed_) return;
        keepingStarted_ = true;
    }
    StartKeeping();
}

void PictureFrames::StartKeeping() {
    DecodeOffUiThread([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->KeepSome();
    });
}

void PictureFrames::KeepSome() {
    if (!reader_) reader_ = std::make_unique<PictureReader>(bytes_, PictureReader::Form::Shown);
    const QSize size = Size();  // learnt before keeping starts
    const auto until = std::chrono::steady_clock::now() + kKeepingSlice;
    bool done = false;
    bool secondKept = false;
    while (!done && !secondKept && std::chrono::steady_clock::now() < until) {
        int delayMs = 0;
        const QImage next = reader_->Next(&delayMs) ? reader_->Frame() : QImage();
        if (next.isNull() || next.size() != size) {
            // The animation ends with the last frame that decodes; a single frame needs no keeping.
            std::lock_guard lock(mutex_);
            allRead_ = true;
            framesSeen_ = reader_->Position();
            if (frames_.size() < 2) {
                frames_ = {};
                ReleaseKeptBytes(keptBytes_);
                keptBytes_ = 0;
            } else {
                // Frame 0 is kept among the others now: boxes that ask for it later get it from there.
                GiveImage(std::move(first_));
                first_ = QImage();
            }
            done = true;
            break;
        }
        CompactFrame frame = CompactFrame::Of(next, before_, reader_->Changed(), delayMs);
        // What is kept as the frame before the next changes only where the canvas changed.
        CopyPixels(next, reader_->Changed(), before_);
        const qint64 bytes = frame.Bytes();
        std::lock_guard lock(mutex_);
        framesSeen_ = std::max(framesSeen_, reader_->Position());
        if (keptBytes_ + bytes > kPictureKeepBytes || !ReserveKeptBytes(bytes)) {
            // Over budget: nothing is kept; boxes decode frames as they come due.
            streamed_ = true;
            frames_ = {};
            ReleaseKeptBytes(keptBytes_);
            keptBytes_ = 0;
            done = true;
            break;
        }
        keptBytes_ += bytes;
        frames_.push_back(std::move(frame));
        // The box that asked for the second frame waits for it: it goes at once, not with the slice.
        secondKept = frames_.size() == 2;
    }
    if (done) {
        reader_.reset();
        GiveImage(std::move(before_));
        before_ = QImage();
        // Decoding left free memory behind in the heap.
        TrimWhenIdle();
    } else {
        StartKeeping();
    }
    PostWake();
}

QImage PictureFrames::FirstFromKept() const {
    const CompactFrame& kept = frames_.front();
    QImage first(size_, QImage::Format_ARGB32_Premultiplied);
    if (first.isNull()) return {};
    kept.PaintOnto(first);
    first.reinterpretAsFormat(kept.Format());
    return first;
}

std::optional<PictureFrames::FrameShown> PictureFrames::PaintFrame(int frame, QImage& canvas) const {
    std::lock_guard lock(mutex_);
    if (frame < 0 || frame >= static_cast<int>(frames_.size()) || canvas.size() != size_) return std::nullopt;
    const CompactFrame& kept = frames_[static_cast<std::size_t>(frame)];
    kept.PaintOnto(canvas);
    return FrameShown{kept.DelayMs(), kept.Format()};
}

void PictureFrames::WakeOnProgress(const std::shared_ptr<Wake>& wake) { wakes_.push_back(wake); }

void PictureFrames::PostWake() {
    PostToUiThread([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        const auto wakes = std::move(self->wakes_);
        self->wakes_.clear();
        for (const auto& weakWake : wakes)
            if (auto wake = weakWake.lock()) (*wake)();
    });
}

}  // namespace kit
