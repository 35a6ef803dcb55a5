#pragma once
// A picture box. It keeps exactly the bytes it was given and shows them decoded: GIF, PNG, JPEG, BMP
// and whatever else Qt's image readers take. With animation on, a picture of several frames plays
// them with the delays stored in the file and loops for as long as it stays. Bytes that cannot be
// decoded show nothing and stay the box's picture.
#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/kit/control_spec.h"
#include "platform/kit/picture_frames.h"

namespace kit {

// Where a picture of the given size is drawn in a box of the given size.
QRect PictureRect(QSize picture, QSize box, int displayMode);

class PictureBox : public QWidget {
public:
    PictureBox(const ControlSpec& entry, QWidget* parent);
    ~PictureBox() override;

    const ByteBuffer& Picture() const;
    void SetPicture(const ByteBuffer& bytes);

    // What is shown now: the frame's size (empty when nothing decodes), the rectangle it is drawn in,
    // and the number of the frame an animation is showing.
    QSize PictureSize() const;
    QRect ShownRect() const;
    bool Animating() const;
    int FrameNumber() const;
    // Shows an animation's next frame now, as its timer does when the frame's delay is over.
    void ShowNextFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Play();
    void Stop();
    void ShowCanvasAs(QImage::Format format);
    const QImage& CurrentImage() const;
    // The part of the box clear of the skin's rounded border, where the well is a plain fill.
    QRect Inside() const;

    int displayMode_;
    bool animate_;
    bool skinned_;
    Handler onPress_;
    std::shared_ptr<PictureFrames> picture_;
    // A kept animation plays into the canvas; one too large to keep plays through a movie.
    QImage canvas_;
    QImage frameView_;  // the canvas's pixels in the format of the frame they show
    int frame_ = 0;
    QTimer timer_;
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QMovie> movie_;
    QImage movieImage_;
};

}  // namespace kit
