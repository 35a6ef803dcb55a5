#pragma once
// A label: its caption in the template's font and colour, wrapped to the label's width.
#include <QWidget>

#include "platform/kit/control_spec.h"

namespace kit {

class Label : public QWidget {
public:
    Label(const ControlSpec& entry, QWidget* parent);

    void SetCaption(const Text& caption);
    const Text& Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Text caption_;
    QColor colour_;
    TextAlign align_;
};

}  // namespace kit
