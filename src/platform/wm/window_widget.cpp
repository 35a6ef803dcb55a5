#include "platform/wm/window_widget.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>
#include <cstring>

#include "platform/wm/opaque_region.h"
#include "platform/wm/window_changes.h"
#include "platform/wm/window_table.h"

namespace wm {

WindowWidget::WindowWidget(HWND handle, Qt::WindowFlags flags, bool layered)
    : QWidget(nullptr, flags), handle_(handle), layered_(layered) {
    if (layered_) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
}

void WindowWidget::Retire() {
    handle_ = 0;
    retired_ = true;
    QWidget::setVisible(false);
    if (busy_ == 0) {
        deleteLater();
    }
}

void WindowWidget::EndMessage() {
    if (--busy_ == 0 && retired_) {
        deleteLater();
    }
}

void WindowWidget::LinkOwnedWindows() {
    const Window* self = FindWindow(handle_);
    if (!self || !windowHandle()) {
        return;
    }
    for (HWND owned : self->owned) {
        const Window* window = FindWindow(owned);
        if (window && window->widget && window->widget->windowHandle()) {
            window->widget->windowHandle()->setTransientParent(windowHandle());
        }
    }
    if (const Window* owner = FindWindow(self->owner); owner && owner->widget && owner->widget->windowHandle()) {
        windowHandle()->setTransientParent(owner->widget->windowHandle());
    }
}

void WindowWidget::setVisible(bool visible) {
    const HWND handle = handle_;
    if (handle != 0 && visible != isVisible()) {
        ReportGeometry(handle);  // changes made while hidden arrive before the window shows
        if (Window* window = FindWindow(handle)) {
            window->reportedVisible = visible;
        }
        SendMessageA(handle, WM_SHOWWINDOW, visible ? 1 : 0, 0);
        if (handle_ == 0) {
            return;  // destroyed by its handler; the deletion waits for the event loop
        }
    }
    if (visible && handle_ != 0 && !testAttribute(Qt::WA_WState_Created)) {
        create();
        LinkOwnedWindows();
    }
    QWidget::setVisible(visible);
    if (handle_ != 0) {
        ReportGeometry(handle_);
    }
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ReportGeometry(handle_);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReportGeometry(handle_);
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        ReportGeometry(handle_);
    }
}

void WindowWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ReportVisibility(handle_);
}

void WindowWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ReportVisibility(handle_);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window's procedure decides: DefWindowProcA destroys the window on WM_CLOSE.
    event->ignore();
    if (handle_ != 0) {
        SendMessageA(handle_, WM_CLOSE, 0, 0);
    }
}

void WindowWidget::SetPicture(const QImage& image) {
    const bool same = image.size() == picture_.size() && image.format() == picture_.format() &&
                      image.bytesPerLine() == picture_.bytesPerLine() &&
                      std::memcmp(image.constBits(), picture_.constBits(), std::size_t(image.sizeInBytes())) == 0;
    if (same) {
        return;
    }
    // A deep copy: the caller may free its surface as soon as this returns.
    picture_ = image.format() == QImage::Format_ARGB32_Premultiplied
                   ? image.copy()
                   : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRegion opaque = OpaqueRegion(picture_);
    // A widget without a mask shows everything; an empty picture must show nothing.
    const QRegion mask = opaque.isEmpty() ? QRegion(-1, -1, 1, 1) : opaque;
    if (mask != QWidget::mask()) {
        setMask(mask);
    }
    update();
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (!layered_) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

}  // namespace wm
