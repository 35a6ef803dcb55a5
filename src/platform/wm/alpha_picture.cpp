/*
 * Records a premultiplied image whose pixels in the drawn region carry alpha only, with zero
 * colour channels. The record keeps the image as Alpha8 bands around a fully zero middle. Of
 * builds the record, Same checks a later image against it within a region, and Paint draws the
 * bands back.
 */
#include "platform/wm/alpha_picture.h"

namespace wm {
namespace {

// True when every pixel of row y, from left up to but not including right, is zero in colour and
// alpha.
bool Zero(const QImage& image, int y, int left, int right) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = left; x < right; ++x) {
        if (row[x] != 0) return false;
    }
    return true;
}

// The largest run of 0 through the centre row's middle, grown up and down while its rows stay 0 there.
QRect ClearMiddle(const QImage& image) {
    const int cy = image.height() / 2;
    const int cx = image.width() / 2;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(cy));
    // A non-zero centre pixel means no clear middle: the empty rect makes the whole image one
    // band.
    if (row[cx] != 0) return {};
    int left = cx, right = cx + 1;
    while (left > 0 && row[left - 1] == 0) --left;
    while (right < image.width() && row[right] == 0) ++right;
    int top = cy, bottom = cy + 1;
    while (top > 0 && Zero(image, top - 1, left, right)) --top;
    while (bottom < image.height() && Zero(image, bottom, left, right)) ++bottom;
    // Here right and bottom are one past the run. For example, zero columns 3..6 give left 3 and
    // right 7, a width of 4.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

std::optional<AlphaPicture> AlphaPicture::Of(const QImage& image, const QRegion& drawn) {
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
    for (const QRect& r : drawn.intersected(image.rect())) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + r.left();
            for (int x = 0; x < r.width(); ++x) {
                // Any colour in a drawn pixel rules the image out; pixels outside the drawn region
                // are not checked.
                if ((row[x] & 0x00FFFFFFu) != 0) return std::nullopt;
            }
        }
    }
    AlphaPicture picture;
    picture.size_ = image.size();
    picture.clear_ = ClearMiddle(image);
    const QRect& c = picture.clear_;
    const int w = image.width(), h = image.height();
    // The bands are full-width strips above and below the clear rect and the pieces beside it. For
    // example, a 100x100 image with clear (20,30)-(79,69) gives bands of 100x30, 100x30, 20x40 and
    // 20x40.
    const std::vector<QRect> bands =
        c.isEmpty() ? std::vector<QRect>{image.rect()}
                    : std::vector<QRect>{QRect(0, 0, w, c.top()), QRect(0, c.bottom() + 1, w, h - c.bottom() - 1),
                                         QRect(0, c.top(), c.left(), c.height()),
                                         QRect(c.right() + 1, c.top(), w - c.right() - 1, c.height())};
    for (const QRect& band : bands) {
        // Bands left empty where the clear rect touches an edge are dropped.
        if (!band.isEmpty()) picture.bands_.push_back({band, image.copy(band).convertToFormat(QImage::Format_Alpha8)});
    }
    return picture;
}

// Within the region, the clear middle must still be all zero, and each band pixel must equal black
// at the stored alpha.
bool AlphaPicture::Same(const QImage& image, const QRegion& within) const {
    if (image.size() != size_ || image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    for (const QRect& r : within.intersected(QRect(QPoint(0, 0), size_))) {
        for (const QRect& part : QRegion(r).intersected(clear_)) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                if (!Zero(image, y, part.left(), part.right() + 1)) return false;
            }
        }
        for (const Band& band : bands_) {
            const QRect part = r.intersected(band.rect);
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                // The pointer is offset by the band's left edge so it can be indexed with the
                // image's x.
                const uchar* alpha = band.alpha.constScanLine(y - band.rect.top()) - band.rect.left();
                for (int x = part.left(); x <= part.right(); ++x) {
                    // The whole pixel is compared, so any colour now present fails the match.
                    if (row[x] != QRgb(alpha[x]) << 24) return false;
                }
            }
        }
    }
    return true;
}

void AlphaPicture::Paint(QPainter& painter) const {
    // Only the bands are drawn; the clear middle is left unpainted.
    for (const Band& band : bands_) painter.drawImage(band.rect.topLeft(), band.alpha);
}

}  // namespace wm
