#pragma once
// The Qt side of the window manager, for the other platform folders only (form, kit, gfx).
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "platform/wm/wm.h"

namespace wm {

// The top-level widget that stands for a window, or null when the handle names none. Other folders may
// add child widgets to it and show or hide it; moves, size and state changes, showing, hiding and
// close requests reach the window's procedure as messages whoever makes them. After DestroyWindow the
// widget is hidden at once and deleted once control is back in the event loop.
QWidget* WidgetOf(HWND window);
// The handle of a window's top-level widget (or of the window that holds a child widget); 0 when none.
HWND HandleOf(const QWidget* widget);

// The picture of a layered window: premultiplied ARGB (other formats are converted). The window takes
// the picture's size and shows it translucent, masked to its non-transparent pixels. The window keeps
// the image implicitly shared: the caller may free or paint on its own image at once (a write through it
// detaches), but must not hand over memory it goes on writing to directly. Handing over the same pixels
// again costs one comparison. The caller may say where the picture can be non-zero (drawn): every pixel
// outside it must be 0, and only the pixels within it (and within the previous picture's) are compared and
// searched for the mask.
void SetLayeredImage(HWND window, const QImage& image);
void SetLayeredImage(HWND window, const QImage& image, const QRegion& drawn);

}  // namespace wm
