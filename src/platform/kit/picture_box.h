#pragma once
// A picture box. It keeps exactly the bytes it was given and shows them decoded: GIF, PNG, JPEG, BMP
// and whatever else Qt's image readers take. With animation on, a picture of several frames plays
// them with the delays stored in the file and loops for as long as it stays. Bytes that cannot be
// decoded show nothing and stay the box's picture.
#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QWidget>

#include <memory>

#include "platform/kit/control_spec.h"

namespace kit {

// Where a picture of the given size is drawn in a box of the given size.
QRect PictureRect(QSize picture, QSize box, int displayMode);

class PictureBox : public QWidget {
public:
    PictureBox(const ControlSpec& entry, QWidget* parent);
    ~PictureBox() override;

    const ByteBuffer& Picture() const { return bytes_; }
    void SetPicture(const ByteBuffer& bytes);

    // What is shown now: the frame's size (empty when nothing decodes), the rectangle it is drawn in,
    // and the number of the frame an animation is showing.
    QSize PictureSize() const;
    QRect ShownRect() const;
    bool Animating() const;
    int FrameNumber() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Decode();
    void StopMovie();
    QImage CurrentImage() const;

    ByteBuffer bytes_;
    int displayMode_;
    bool animate_;
    bool skinned_;
    Handler onPress_;
    QImage still_;
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QMovie> movie_;
};

}  // namespace kit
