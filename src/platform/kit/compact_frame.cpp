#include "platform/kit/compact_frame.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

// The smallest rectangle within `within` outside which two images of one size are equal; empty when
// they are equal.
QRect ChangedRect(const QImage& before, const QImage& after, QRect within) {
    within &= after.rect();
    int top = -1, bottom = -1, left = within.right() + 1, right = within.left() - 1;
    const auto rowBytes = static_cast<std::size_t>(within.width()) * 4;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y)) + within.left();
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y)) + within.left();
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, within.left() + x);
        x = within.width() - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, within.left() + x);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The calling thread's working buffer, grown as needed and kept.
std::vector<std::uint8_t>& Scratch(int which) {
    thread_local std::vector<std::uint8_t> buffers[2];
    return buffers[which];
}

// The calling thread's deflate and inflate streams, made once: a stream's state and window take hundreds
// of kilobytes, which a stream made for each frame would take from the system again and again.
class ThreadStreams {
public:
    ThreadStreams() {
        deflateReady_ = deflateInit(&deflater_, Z_DEFAULT_COMPRESSION) == Z_OK;
        inflateReady_ = inflateInit(&inflater_) == Z_OK;
    }
    ~ThreadStreams() {
        if (deflateReady_) deflateEnd(&deflater_);
        if (inflateReady_) inflateEnd(&inflater_);
    }
    ThreadStreams(const ThreadStreams&) = delete;
    ThreadStreams& operator=(const ThreadStreams&) = delete;

    // Deflates `size` bytes into `out` (sized to hold them); their deflated size, or 0 when it fails.
    std::size_t Deflate(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out) {
        if (!deflateReady_ || deflateReset(&deflater_) != Z_OK) return 0;
        out.resize(deflateBound(&deflater_, static_cast<uLong>(size)));
        deflater_.next_in = const_cast<Bytef*>(in);
        deflater_.avail_in = static_cast<uInt>(size);
        deflater_.next_out = out.data();
        deflater_.avail_out = static_cast<uInt>(out.size());
        if (deflate(&deflater_, Z_FINISH) != Z_STREAM_END) return 0;
        return out.size() - deflater_.avail_out;
    }
    // Inflates into exactly `size` bytes of `out`; false when the data does not give them.
    bool Inflate(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t size) {
        if (!inflateReady_ || inflateReset(&inflater_) != Z_OK) return false;
        inflater_.next_in = const_cast<Bytef*>(in.data());
        inflater_.avail_in = static_cast<uInt>(in.size());
        inflater_.next_out = out;
        inflater_.avail_out = static_cast<uInt>(size);
        return inflate(&inflater_, Z_FINISH) == Z_STREAM_END && inflater_.avail_out == 0;
    }

private:
    z_stream deflater_{};
    z_stream inflater_{};
    bool deflateReady_ = false;
    bool inflateReady_ = false;
};

ThreadStreams& Streams() {
    thread_local ThreadStreams streams;
    return streams;
}

// An index for each of up to 256 colours, found in a small open-addressed table.
class ColourIndex {
public:
    // The colour's index, adding it; -1 once a 257th colour comes.
    int Of(QRgb colour) {
        std::size_t at = (colour * 2654435761u) >> 23;  // 9 bits
        for (;; at = (at + 1) & 511) {
            if (!used_[at]) {
                if (colours_.size() == 256) return -1;
                used_[at] = true;
                keys_[at] = colour;
                index_[at] = static_cast<std::uint8_t>(colours_.size());
                colours_.push_back(colour);
                return index_[at];
            }
            if (keys_[at] == colour) return index_[at];
        }
    }
    std::vector<QRgb>& Colours() { return colours_; }

private:
    bool used_[512] = {};
    QRgb keys_[512];
    std::uint8_t index_[512];
    std::vector<QRgb> colours_;
};

}  // namespace

CompactFrame CompactFrame::Of(const QImage& shown, const QImage& before, QRect within, int delayMs) {
    CompactFrame frame;
    frame.format_ = shown.format();
    frame.delayMs_ = delayMs;
    frame.rect_ = before.isNull() ? shown.rect() : ChangedRect(before, shown, within);
    const QRect& r = frame.rect_;
    const auto area = static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(std::max(0, r.height()));
    std::vector<std::uint8_t>& plain = Scratch(0);
    plain.resize(area);
    ColourIndex index;
    bool indexed = true;
    std::uint8_t* out = plain.data();
    for (int y = r.top(); y <= r.bottom() && indexed; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int i = index.Of(row[x]);
            if (i < 0) {
                indexed = false;
                break;
            }
            *out++ = static_cast<std::uint8_t>(i);
        }
    }
    if (indexed) {
        frame.colours_ = std::move(index.Colours());
    } else {
        // Too many colours for indexes: the rectangle's pixels as they are.
        plain.resize(area * 4);
        const auto bytes = static_cast<std::size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(plain.data() + std::size_t(y - r.top()) * bytes,
                        shown.constScanLine(y) + static_cast<std::size_t>(r.left()) * 4, bytes);
    }
    const std::size_t size = indexed ? area : area * 4;
    // Deflating a few bytes cannot save anything.
    if (size >= 64) {
        std::vector<std::uint8_t>& packed = Scratch(1);
        const std::size_t packedSize = Streams().Deflate(plain.data(), size, packed);
        if (packedSize != 0 && packedSize < size - size / 8) {
            frame.pixels_.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
            frame.plainSize_ = size;
        }
    }
    if (frame.plainSize_ == 0) frame.pixels_.assign(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size));
    frame.colours_.shrink_to_fit();
    return frame;
}

void CompactFrame::PaintOnto(QImage& canvas) const {
    const QRect& r = rect_;
    if (r.isEmpty()) return;
    if (!canvas.rect().contains(r)) return;
    const std::size_t need = std::size_t(r.width()) * std::size_t(r.height()) * (colours_.empty() ? 4 : 1);
    const std::uint8_t* in = pixels_.data();
    if (plainSize_ != 0) {
        std::vector<std::uint8_t>& plain = Scratch(0);
        plain.resize(plainSize_);
        if (plainSize_ < need || !Streams().Inflate(pixels_, plain.data(), plainSize_)) return;
        in = plain.data();
    } else if (pixels_.size() < need) {
        return;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(y)) + r.left();
        if (colours_.empty()) {
            std::memcpy(out, in, static_cast<std::size_t>(r.width()) * 4);
            in += static_cast<std::size_t>(r.width()) * 4;
        } else {
            for (int x = 0; x < r.width(); ++x) out[x] = colours_[*in++];
        }
    }
}

qint64 CompactFrame::Bytes() const {
    // The frame itself, its colours and its pixels with their allocation headers.
    return qint64(sizeof(CompactFrame)) + qint64(colours_.capacity() * sizeof(QRgb)) + qint64(pixels_.capacity()) + 64;
}

}  // namespace kit
