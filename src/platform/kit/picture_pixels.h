#pragma once
// The forms in which a picture box keeps and draws decoded pixels, whatever the screen's depth.
#include <QImage>
#include <QRect>

#include "platform/kit/picture_rect.h"

namespace kit {

// Whether any pixel is less than opaque.
bool HasTransparentPixels(const QImage& image);

// A frame as a movie shows it: 32-bit, opaque (RGB32) when no pixel is transparent, premultiplied
// (ARGB32_Premultiplied) otherwise.
QImage InShownFormat(const QImage& frame);

// Brings `to` up to `from` within `rect`: the same pixel bits, whatever the two formats say. `to` is made
// (a copy of the whole of `from`, in one of the thread's spare images) when it is null or of another size.
void CopyPixels(const QImage& from, QRect rect, QImage& to);

// For a frame that a box shows smaller than it is: what drawing it smoothly into its shown rectangle puts
// there, clipped to the well where the box clips it. Drawn at the shown rectangle's top left at its own
// size and unclipped, it gives exactly the pixels that drawing the frame itself gives. Null for a frame
// the box shows at its own size or larger.
QImage ScaledAsDrawn(const QImage& frame, const BoxLook& look);

}  // namespace kit
