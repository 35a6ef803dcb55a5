#pragma once
// An edit box. The kit keeps its content itself, as the code page 936 text that was put in (CR LF
// line breaks and all); the text field inside only shows it, from when the box is shown, and reports
// what the user types.
#include <QLineEdit>
#include <QWidget>

#include "platform/kit/control_spec.h"

namespace kit {

class EditBox : public QWidget {
public:
    EditBox(const ControlSpec& entry, QWidget* parent);

    const Text& Content() const { return content_; }
    void SetContent(const Text& content);
    // Inserts text at a byte position of the content; -1 (or any position past the end) appends.
    void Insert(int position, const Text& text);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowContent();

    Text content_;
    QLineEdit* field_;
    bool shownStale_ = false;  // the field does not show content_ yet
};

}  // namespace kit
