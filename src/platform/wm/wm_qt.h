#pragma once
// The Qt side of the window manager, for the other platform folders only (form, kit, gfx).
#include <QImage>
#include <QWidget>

#include "platform/wm/wm.h"

namespace wm {

// The top-level widget that stands for a window, or null when the handle names none.
QWidget* WidgetOf(HWND window);
// The handle of a window's top-level widget (or of the window that holds a child widget); 0 when none.
HWND HandleOf(const QWidget* widget);

// The picture of a layered window: premultiplied ARGB, the window's own size. The window shows it
// translucent, masked to its non-transparent pixels.
void SetLayeredImage(HWND window, const QImage& image);

}  // namespace wm
