/*
 * Turns decoded frames into the forms picture boxes keep and draw. A frame with no transparent
 * pixel becomes opaque RGB32, and one with any becomes premultiplied ARGB32. CopyPixels carries a
 * frame's changed rectangle over to the image holding the one before. ScaledAsDrawn paints a frame
 * once, the way a box draws it smaller, so that it can be kept at its shown size.
 */
#include "platform/kit/picture_pixels.h"

#include <QPainter>

#include "platform/kit/image_pool.h"
#include "platform/kit/picture_well.h"

#include <algorithm>
#include <cstring>

namespace kit {
bool HasTransparentPixels(const QImage& image) {
    if (!image.hasAlphaChannel()) return false;
    // Other formats are converted so that each pixel reads as a QRgb. Premultiplying leaves alpha
    // unchanged, so both ARGB32 forms can be checked as they are.
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255) return true;
    }
    return false;
}

QImage InShownFormat(const QImage& frame) {
    if (frame.isNull()) return {};
    if (!HasTransparentPixels(frame)) {
        if (frame.format() == QImage::Format_RGB32) return frame;
        if (frame.format() == QImage::Format_ARGB32 || frame.format() == QImage::Format_ARGB32_Premultiplied) {
            // Every pixel is opaque already: the same bytes, read as opaque.
            QImage opaque = frame;
            // An opaque pixel is the same premultiplied or not, so the bytes need no conversion.
            opaque.reinterpretAsFormat(QImage::Format_RGB32);
            return opaque;
        }
        return frame.convertToFormat(QImage::Format_RGB32);
    }
    return frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void CopyPixels(const QImage& from, QRect rect, QImage& to) {
    if (to.size() != from.size()) {
        // A new image from the pool has no earlier frame in it, so the whole of `from` is copied,
        // not just the rectangle.
        to = TakeImage(from.size(), from.format());
        rect = from.rect();
    }
    rect &= from.rect();
    if (rect.isEmpty()) return;
    // Four bytes a pixel: both images are taken to be 32-bit.
    const auto bytes = static_cast<std::size_t>(rect.width()) * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(to.scanLine(y) + std::size_t(rect.left()) * 4, from.constScanLine(y) + std::size_t(rect.left()) * 4,
                    bytes);
}

QImage ScaledAsDrawn(const QImage& frame, const BoxLook& look) {
    const QRect shown = PictureRect(frame.size(), look.size, look.displayMode);
    if (shown.width() >= frame.width() && shown.height() >= frame.height()) return {};
    // Drawn as the box draws it, at the same place, so each pixel samples the frame the same way and the
    // well's rounded edge covers it the same way.
    const QPoint origin(std::min(0, shown.left()), std::min(0, shown.top()));
    QImage canvas(shown.right() + 1 - origin.x(), shown.bottom() + 1 - origin.y(), QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return {};
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(-origin);
        if (WellClips(look.size, shown, look.skinned)) painter.setClipPath(WellPath(look.size));
        painter.drawImage(shown, frame);
    }
    return canvas.copy(shown.translated(-origin));
}

}  // namespace kit
