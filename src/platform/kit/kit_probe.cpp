/*
 * Answers tests' questions about controls. Each query first runs the UI thread's queued tasks,
 * then looks the control up, then reads its geometry, visibility or picture-box state. When the
 * reference names no control, the answer is empty, false or nothing done.
 */
#include "platform/kit/kit_probe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/kit/control_registry.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"

namespace kit::probe {
namespace {

Rect From(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The control as it stands once every write handed to the UI thread so far is in place.
QWidget* Current(ControlRef control) {
    RunQueuedTasks();
    return FindControl(control);
}

}  // namespace

Rect Place(ControlRef control) {
    const QWidget* widget = Current(control);
    return widget ? From(widget->geometry()) : Rect{};
}

Rect PlaceInWindow(ControlRef control) {
    const QWidget* widget = Current(control);
    if (widget == nullptr) return {};
    // mapTo the window adds the offsets of any group boxes between the control and its window.
    return From(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

bool Visible(ControlRef control) {
    const QWidget* widget = Current(control);
    return widget != nullptr && widget->isVisible();
}

void PressLeft(ControlRef control, int x, int y) {
    QWidget* widget = Current(control);
    if (widget == nullptr) return;
    const QPointF at(x, y);
    // The press is sent straight to the widget, so hit-testing is bypassed and nothing covering it
    // intercepts it. The global position comes from mapToGlobal.
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
}

bool Animating(ControlRef box) {
    // A control that is not a picture box casts to null, so it counts as not animating.
    const auto* picture = dynamic_cast<const PictureBox*>(Current(box));
    return picture != nullptr && picture->Animating();
}

Rect ShownRect(ControlRef box) {
    const auto* picture = dynamic_cast<const PictureBox*>(Current(box));
    return picture ? From(picture->ShownRect()) : Rect{};
}

}  // namespace kit::probe
