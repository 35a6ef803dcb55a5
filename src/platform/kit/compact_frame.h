#pragma once
// One frame of a kept animation in little memory: the rectangle in which it differs from the frame
// before, with 8-bit indexes into that rectangle's own colours where it has no more than 256 of them,
// deflated where that saves memory. Making and drawing one allocates nothing but what the frame keeps:
// the working buffers are the calling thread's, reused.
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace kit {

class CompactFrame {
public:
    // `shown` in its shown format; `before` holds the frame shown before it (null for the first frame),
    // and the two differ only within `within`.
    static CompactFrame Of(const QImage& shown, const QImage& before, QRect within, int delayMs);

    int DelayMs() const { return delayMs_; }
    // The format the frame's 32-bit pixels are drawn as (opaque or premultiplied).
    QImage::Format Format() const { return format_; }
    // Brings a canvas that shows the frame before (anything, for the first frame) to this frame.
    void PaintOnto(QImage& canvas) const;
    // The memory the frame keeps.
    qint64 Bytes() const;

private:
    QRect rect_;                       // where it differs from the frame before
    std::vector<QRgb> colours_;        // the rectangle's colours, when indexed
    std::vector<std::uint8_t> pixels_;  // indexes, or 4-byte pixels when colours is empty
    std::size_t plainSize_ = 0;        // their size before deflating; 0 when not deflated
    int delayMs_ = 0;
    QImage::Format format_ = QImage::Format_ARGB32_Premultiplied;
};

}  // namespace kit
