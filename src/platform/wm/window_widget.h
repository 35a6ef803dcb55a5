#pragma once
// The top-level widget behind a window: it turns what happens to the real window (moves, size and state
// changes, showing and hiding, close requests) into messages for the window's procedure, and shows a
// layered window's picture.
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <optional>

#include "platform/wm/alpha_picture.h"
#include "platform/wm/wm.h"

namespace wm {

class WindowWidget : public QWidget {
public:
    WindowWidget(HWND handle, Qt::WindowFlags flags, bool layered);
    // Deleted while its window still exists (by a caller outside the window manager): the window is
    // destroyed with it.
    ~WindowWidget() override;

    // 0 once the window has been destroyed: the widget then reports nothing and waits to be deleted.
    HWND handle() const { return handle_; }
    bool layered() const { return layered_; }

    // Called by DestroyWindow: stop reporting, hide, and delete the widget as soon as no message of its
    // own is being handled.
    void Retire();
    // Brackets the handling of one of the window's messages; a retired widget is deleted after the
    // outermost one.
    void BeginMessage() { ++busy_; }
    void EndMessage();

    // Links the owned windows' native windows to this one's so that they stay above it.
    void LinkOwnedWindows();

    // The picture's pixels outside drawn are 0 (fully transparent). The widget keeps the image shared; one
    // that stands a while and is black in every pixel (a shadow), as an AlphaPicture.
    void SetPicture(const QImage& image, const QRegion& drawn);

    void setVisible(bool visible) override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HWND handle_;
    bool layered_;
    int busy_ = 0;
    bool deleting_ = false;
    QImage picture_;  // premultiplied; null while alpha_ holds the picture
    std::optional<AlphaPicture> alpha_;
    QRegion pictureDrawn_;  // the picture is 0 outside it
    QTimer compact_;
};

}  // namespace wm
