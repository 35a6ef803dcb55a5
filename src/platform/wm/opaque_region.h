#pragma once
// The region of a picture's pixels that are not fully transparent, as a window mask.
#include <QImage>
#include <QRegion>

namespace wm {

// image must be 32-bit ARGB (premultiplied or not). Rows with the same runs share one band of rectangles.
QRegion OpaqueRegion(const QImage& image);
// The same where every pixel outside within is known to be 0: only the pixels within it are read.
QRegion OpaqueRegion(const QImage& image, const QRegion& within);

}  // namespace wm
