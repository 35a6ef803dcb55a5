#pragma once
// The skinned window frame. It covers the whole window it belongs to: it draws the window's
// background, border and caption band with the caption text, and the two caption buttons (minimise,
// close). The window has no system caption, so a press anywhere else on the frame is reported as the
// frame's press. The other controls of the window are its children.
#include <QWidget>

#include <functional>

#include "platform/kit/control_spec.h"

namespace kit {

class Frame : public QWidget {
public:
    Frame(const ControlSpec& entry, QWidget* window);

    // What the caption buttons do; the form runtime connects them to its window.
    std::function<void()> onMinimise;
    std::function<void()> onClose;

    enum class Part { None, Minimise, Close };
    QRect PartRect(Part part) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;

private:
    Part PartAt(QPoint point) const;
    void PaintCaptionButton(QPainter& painter, Part part) const;

    Text caption_;
    Handler onPress_;
    Part hot_ = Part::None;
    Part pressed_ = Part::None;
};

}  // namespace kit
