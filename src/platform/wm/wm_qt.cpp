// The Qt side of the window manager for the other platform folders.
#include "platform/wm/wm_qt.h"

#include "platform/wm/window_changes.h"
#include "platform/wm/window_table.h"
#include "platform/wm/window_widget.h"

namespace wm {

QWidget* WidgetOf(HWND handle) {
    const Window* window = FindWindow(handle);
    return window ? window->widget : nullptr;
}

HWND HandleOf(const QWidget* widget) {
    if (!widget) {
        return 0;
    }
    const auto* top = dynamic_cast<const WindowWidget*>(widget->window());
    return top ? top->handle() : 0;
}

void SetLayeredImage(HWND handle, const QImage& image) { SetLayeredImage(handle, image, QRegion(image.rect())); }

void SetLayeredImage(HWND handle, const QImage& image, const QRegion& drawn) {
    const Window* window = FindWindow(handle);
    if (!window || !window->widget->layered()) {
        return;
    }
    WindowWidget* widget = window->widget;
    // The picture sets the window's size, as a layered update does.
    if (!image.isNull() && image.size() != widget->size()) {
        widget->resize(image.size());
        ReportGeometry(handle);
        if (widget->handle() == 0) {
            return;
        }
    }
    widget->SetPicture(image, drawn);
}

}  // namespace wm
