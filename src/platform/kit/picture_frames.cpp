#include "platform/kit/picture_frames.h"

#include <QImage>
#include <QPixmap>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace kit {
namespace {

// Animations whose frames hold more pixels than this together are played by decoding each frame as it
// is shown instead: kept at 8 bits, this is 8 MB a picture at most.
constexpr qint64 kKeptPixelLimit = 8 << 20;

// The smallest rectangle outside which two images of one size are equal; empty when they are equal.
QRect ChangedRect(const QImage& before, const QImage& after) {
    int top = -1, bottom = -1, left = after.width(), right = -1;
    const auto rowBytes = static_cast<std::size_t>(after.width()) * 4;
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = after.width() - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

constexpr std::size_t kRecentStills = 4;
constexpr qsizetype kRecentStillBytes = 256 << 10;

int decodings = 0;

struct CacheKey {
    std::size_t hash;
    bool animate;
    bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
    std::size_t operator()(const CacheKey& k) const { return k.hash ^ static_cast<std::size_t>(k.animate); }
};

}  // namespace

std::shared_ptr<PictureFrames> PictureFrames::Of(const ByteBuffer& bytes, bool animate) {
    // Pictures are decoded on the UI thread only, so the cache needs no lock.
    static std::unordered_multimap<CacheKey, std::weak_ptr<PictureFrames>, CacheKeyHash> cache;
    const CacheKey key{std::hash<std::string_view>{}(std::string_view(
                           reinterpret_cast<const char*>(bytes.data()), bytes.size())),
                       animate};
    auto [from, to] = cache.equal_range(key);
    for (auto it = from; it != to; ++it) {
        if (auto shared = it->second.lock(); shared && shared->Bytes() == bytes) return shared;
    }
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    auto made = std::make_shared<PictureFrames>(bytes, animate);
    cache.emplace(key, made);
    // Small still pictures stay decoded a while after their last box lets go: every page display
    // shows the placeholder again.
    static std::deque<std::shared_ptr<PictureFrames>> recentStills;
    if (!made->Animated() && made->Still().sizeInBytes() <= kRecentStillBytes) {
        recentStills.push_front(made);
        if (recentStills.size() > kRecentStills) recentStills.pop_back();
    }
    return made;
}

int PictureFrames::Decodings() { return decodings; }

PictureFrames::PictureFrames(const ByteBuffer& bytes, bool animate) : bytes_(bytes) {
    if (bytes_.empty()) return;
    ++decodings;
    // The reader reads the kept bytes in place; they never change while this picture lives.
    source_ = std::make_unique<QBuffer>();
    source_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes_.data()),
                                             static_cast<qsizetype>(bytes_.size())));
    source_->open(QIODevice::ReadOnly);
    reader_ = std::make_unique<QImageReader>(source_.get());
    reader_->setDecideFormatFromContent(true);
    const bool several = animate && reader_->supportsAnimation() && reader_->imageCount() > 1;
    const qint64 count = several ? reader_->imageCount() : 1;
    still_ = reader_->read();
    size_ = still_.size();
    if (!several || still_.isNull()) {
        reader_.reset();
        source_.reset();
        return;
    }
    animated_ = true;
    if (qint64(still_.width()) * still_.height() * count > kKeptPixelLimit) {
        tooLarge_ = true;
        reader_.reset();
        source_.reset();
        return;
    }
    allRead_ = false;
    Keep(still_, reader_->nextImageDelay());
    still_ = QImage();  // frame 0 is kept with the others
    // All frames at once: one picture's decoding buffers live at a time, however many boxes start playing.
    while (!allRead_) ReadNext();
}

bool PictureFrames::Ensure(int frame) {
    while (!allRead_ && frame >= FrameCount()) ReadNext();
    return frame >= 0 && frame < FrameCount();
}

void PictureFrames::ReadNext() {
    const QImage next = reader_->canRead() ? reader_->read() : QImage();
    if (next.isNull() || next.size() != size_) {
        // The animation ends with the last frame that decodes.
        allRead_ = true;
        reader_.reset();
        source_.reset();
        last_ = QImage();
        // Decoding left free memory behind in the heap; hand its pages back.
        malloc_trim(0);
        return;
    }
    Keep(next, reader_->nextImageDelay());
}

void PictureFrames::Keep(const QImage& image, int delayMs) {
    // Shown as a movie shows its frames: through a pixmap, which makes a frame without transparent
    // pixels opaque and premultiplies the others. Only the 32-bit pixels are kept; the format is noted.
    const QImage shown = QPixmap::fromImage(image).toImage();
    if (shown.depth() != 32 || shown.size() != size_) {
        allRead_ = true;
        return;
    }
    Frame frame;
    frame.format = shown.format();
    frame.delayMs = delayMs;
    frame.rect = frames_.empty() ? shown.rect() : ChangedRect(last_, shown);
    const QRect& r = frame.rect;
    const auto area = static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(std::max(0, r.height()));
    std::unordered_map<QRgb, std::uint8_t> index;
    std::vector<std::uint8_t> plain;
    plain.reserve(area);
    for (int y = r.top(); y <= r.bottom() && index.size() <= 256; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            auto [at, added] = index.try_emplace(row[x], static_cast<std::uint8_t>(index.size()));
            if (added) {
                if (index.size() > 256) break;
                frame.colours.push_back(row[x]);
            }
            plain.push_back(at->second);
        }
    }
    if (index.size() > 256) {
        // Too many colours for indexes: the rectangle's pixels as they are.
        frame.colours.clear();
        plain.resize(area * 4);
        auto* out = plain.data();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto bytes = static_cast<std::size_t>(r.width()) * 4;
            std::memcpy(out, shown.constScanLine(y) + static_cast<std::size_t>(r.left()) * 4, bytes);
            out += bytes;
        }
    }
    const auto size = static_cast<qsizetype>(plain.size());
    QByteArray packed = qCompress(plain.data(), size);
    frame.packed = packed.size() < size - size / 8;
    frame.pixels = frame.packed ? packed : QByteArray(reinterpret_cast<const char*>(plain.data()), size);
    frame.pixels.squeeze();
    frames_.push_back(std::move(frame));
    last_ = shown;
}

void PictureFrames::PaintFrame(int number, QImage& canvas) const {
    const Frame& frame = frames_[static_cast<std::size_t>(number)];
    const QRect& r = frame.rect;
    const QByteArray pixels = frame.packed ? qUncompress(frame.pixels) : frame.pixels;
    const qsizetype need = qsizetype(r.width()) * std::max(0, r.height()) * (frame.colours.empty() ? 4 : 1);
    if (pixels.size() < need) return;
    const auto* in = reinterpret_cast<const std::uint8_t*>(pixels.constData());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(y)) + r.left();
        if (frame.colours.empty()) {
            std::memcpy(out, in, static_cast<std::size_t>(r.width()) * 4);
            in += static_cast<std::size_t>(r.width()) * 4;
        } else {
            for (int x = 0; x < r.width(); ++x) out[x] = frame.colours[*in++];
        }
    }
}

}  // namespace kit
