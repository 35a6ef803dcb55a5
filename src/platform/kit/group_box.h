#pragma once
// A group box: a framed panel that holds other controls. Presses on it go to whatever lies beneath.
#include <QWidget>

#include "platform/kit/control_spec.h"

namespace kit {

class GroupBox : public QWidget {
public:
    GroupBox(const ControlSpec& entry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Text caption_;
};

}  // namespace kit
