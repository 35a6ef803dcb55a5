#pragma once
// The region of a picture's pixels that are not fully transparent, as a window mask.
#include <QImage>
#include <QRegion>

namespace wm {

// image must be 32-bit ARGB (premultiplied or not). Rows with the same runs share one band of rectangles.
QRegion OpaqueRegion(const QImage& image);

}  // namespace wm
