/*
 * Runs a nested event loop while the left button stays down. When the desktop accepts a system
 * move, the desktop moves the window; otherwise the widget moves itself. MoveTracker watches every
 * application event for a left release, and a timer polls the button because a desktop move may
 * swallow that release. Either one ends the loop.
 */
#include "platform/wm/system_move.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/wm/left_button.h"
#include "platform/wm/wm_qt.h"

namespace wm {
namespace {

constexpr int kPollMilliseconds = 15;

// Ends the nested loop when the left button comes up; in follow mode it also moves the window with
// the mouse.
class MoveTracker : public QObject {
public:
    MoveTracker(QWidget* widget, QEventLoop& loop, bool follow)
        : widget_(widget), loop_(loop), follow_(follow), start_(QCursor::pos()), origin_(widget->pos()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (follow_) {
                Follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                loop_.quit();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    void Poll() {
        // The QPointer turns null if the widget is deleted during the loop, and that also ends the
        // loop.
        if (!widget_ || !IsLeftButtonDown(widget_->windowHandle())) {
            loop_.quit();
        } else if (follow_) {
            Follow(QCursor::pos());
        }
    }

private:
    void Follow(QPoint cursor) {
        if (widget_) {
            // Keeps the offset from the drag start. With the cursor starting at (100, 50) over a
            // window at (10, 10), a cursor at (130, 45) puts the window at (40, 5).
            widget_->move(origin_ + (cursor - start_));
        }
    }

    QPointer<QWidget> widget_;
    QEventLoop& loop_;
    bool follow_;
    QPoint start_;
    QPoint origin_;
};

}  // namespace

void RunSystemMove(HWND handle) {
    QWidget* widget = WidgetOf(handle);
    if (!widget || !widget->isVisible() || !IsLeftButtonDown(widget->windowHandle())) {
        return;
    }
    QWindow* window = widget->windowHandle();
    // With no native window, or when startSystemMove fails, the tracker runs in follow mode and
    // moves the widget itself.
    const bool byDesktop = window && window->startSystemMove();

    QEventLoop loop;
    MoveTracker tracker(widget, loop, !byDesktop);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &tracker, [&tracker] { tracker.Poll(); });
    poll.start(kPollMilliseconds);
    qApp->installEventFilter(&tracker);
    loop.exec();
    qApp->removeEventFilter(&tracker);
}

}  // namespace wm
