#include "platform/kit/compact_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kit {
namespace {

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

}  // namespace

CompactFrame CompactFrame::Of(const QImage& shown, const QImage& before, int delayMs) {
    CompactFrame frame;
    frame.format_ = shown.format();
    frame.delayMs_ = delayMs;
    frame.rect_ = before.isNull() ? shown.rect() : ChangedRect(before, shown);
    const QRect& r = frame.rect_;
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
                frame.colours_.push_back(row[x]);
            }
            plain.push_back(at->second);
        }
    }
    if (index.size() > 256) {
        // Too many colours for indexes: the rectangle's pixels as they are.
        frame.colours_.clear();
        plain.resize(area * 4);
        auto* out = plain.data();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto bytes = static_cast<std::size_t>(r.width()) * 4;
            std::memcpy(out, shown.constScanLine(y) + static_cast<std::size_t>(r.left()) * 4, bytes);
            out += bytes;
        }
    }
    const auto size = static_cast<qsizetype>(plain.size());
    // Deflating a few bytes cannot save anything.
    QByteArray packed = size >= 64 ? qCompress(plain.data(), size) : QByteArray();
    frame.packed_ = !packed.isEmpty() && packed.size() < size - size / 8;
    frame.pixels_ = frame.packed_ ? packed : QByteArray(reinterpret_cast<const char*>(plain.data()), size);
    frame.pixels_.squeeze();
    frame.colours_.shrink_to_fit();
    return frame;
}

void CompactFrame::PaintOnto(QImage& canvas) const {
    const QRect& r = rect_;
    if (!canvas.rect().contains(r) && !r.isEmpty()) return;
    const QByteArray pixels = packed_ ? qUncompress(pixels_) : pixels_;
    const qsizetype need = qsizetype(r.width()) * std::max(0, r.height()) * (colours_.empty() ? 4 : 1);
    if (pixels.size() < need) return;
    const auto* in = reinterpret_cast<const std::uint8_t*>(pixels.constData());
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
    return qint64(sizeof(CompactFrame)) + qint64(colours_.capacity() * sizeof(QRgb)) + pixels_.capacity() + 64;
}

}  // namespace kit
