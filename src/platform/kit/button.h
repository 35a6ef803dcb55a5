#pragma once
// A push button. It raises its click when the left button is released over it, provided it got the
// press and is enabled; a disabled button is drawn dimmed and raises nothing.
#include <QWidget>

#include "platform/kit/control_spec.h"

namespace kit {

class Button : public QWidget {
public:
    Button(const ControlSpec& entry, QWidget* parent);

    void SetDisabled(bool disabled);
    bool Disabled() const { return !isEnabled(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    Text caption_;
    QColor colour_;
    Handler onClick_;
    bool pressed_ = false;   // got the press and the button is still held
    bool inside_ = false;
};

}  // namespace kit
