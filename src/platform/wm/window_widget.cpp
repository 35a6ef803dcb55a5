#include "platform/wm/window_widget.h"

#include <QCloseEvent>
#include <QPainter>
#include <QWindow>
#include <cstring>

#include "platform/wm/opaque_region.h"
#include "platform/wm/window_changes.h"
#include "platform/wm/window_table.h"

namespace wm {
namespace {

// A widget without a mask shows everything; this mask lies outside every window and shows nothing.
const QRegion kNothing(-1, -1, 1, 1);

// The same size and layout, so that pixels can be compared and copied in place.
bool SameShape(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine();
}

// A picture that has stood this long and is black in every pixel (a shadow) is kept as an AlphaPicture:
// a fraction of the memory, drawn to the same pixels, and no longer sharing the caller's surface. A window
// being moved or resized keeps sharing its changing pictures meanwhile.
constexpr int kCompactAfterMs = 1000;

bool SamePixels(const QImage& a, const QImage& b, const QRegion& within) {
    for (const QRect& r : within) {
        const std::size_t bytes = std::size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (std::memcmp(a.constScanLine(y) + r.left() * 4, b.constScanLine(y) + r.left() * 4, bytes) != 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

WindowWidget::WindowWidget(HWND handle, Qt::WindowFlags flags, bool layered)
    : QWidget(nullptr, flags), handle_(handle), layered_(layered) {
    if (layered_) {
        compact_.setSingleShot(true);
        compact_.setInterval(kCompactAfterMs);
        connect(&compact_, &QTimer::timeout, this, [this] {
            if (picture_.isNull()) return;
            alpha_ = AlphaPicture::Of(picture_, pictureDrawn_);
            if (alpha_) picture_ = QImage();
        });
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setMask(kNothing);  // nothing shows until the first picture
    }
}

WindowWidget::~WindowWidget() {
    if (handle_ != 0) {
        deleting_ = true;
        DestroyWindow(handle_);
    }
}

void WindowWidget::Retire() {
    handle_ = 0;
    QWidget::setVisible(false);
    if (busy_ == 0 && !deleting_) {
        deleteLater();
    }
}

void WindowWidget::EndMessage() {
    if (--busy_ == 0 && handle_ == 0 && !deleting_) {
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

void WindowWidget::SetPicture(const QImage& image, const QRegion& drawn) {
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source = premultiplied ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A conversion may turn 0 into something else (an opaque format's black, say).
    const QRegion sourceDrawn = premultiplied ? drawn.intersected(source.rect()) : QRegion(source.rect());
    // Outside both drawn regions both pictures are 0: only the pixels within either can differ.
    const QRegion either = sourceDrawn.united(pictureDrawn_);
    if (alpha_ ? alpha_->Same(source, either) : SameShape(source, picture_) && SamePixels(source, picture_, either)) {
        return;  // the mask and the picture stay as they are
    }
    // Kept shared: a write through the caller's image detaches it from ours.
    picture_ = source;
    alpha_.reset();
    pictureDrawn_ = sourceDrawn;
    compact_.start();
    const QRegion opaque = OpaqueRegion(picture_, pictureDrawn_);
    const QRegion mask = opaque.isEmpty() ? kNothing : opaque;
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
    if (alpha_) {
        alpha_->Paint(painter);
    } else if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

}  // namespace wm
