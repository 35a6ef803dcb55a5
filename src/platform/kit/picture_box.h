#pragma once
// A picture box. It keeps exactly the bytes it was given and shows them decoded: GIF, PNG, JPEG, BMP
// and whatever else Qt's image readers take. With animation on, a picture of several frames plays
// them with the delays stored in the file and loops for as long as it stays. Bytes that cannot be
// decoded show nothing and stay the box's picture.
//
// A small picture shows at once; a larger one shows when a decoding thread has decoded it, and an
// animation's frames follow as they are decoded. Frames are drawn from 32-bit images of the box's own.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/kit/control_spec.h"
#include "platform/kit/frame_stream.h"
#include "platform/kit/picture_frames.h"
#include "platform/kit/picture_rect.h"

namespace kit {

class PictureBox : public QWidget {
public:
    PictureBox(const ControlSpec& entry, QWidget* parent);
    ~PictureBox() override;

    const ByteBuffer& Picture() const;
    // The same bytes, shared: null when the box has no picture.
    PictureBytes SharedPicture() const;
    void SetPicture(const ByteBuffer& bytes);
    void SetPicture(PictureBytes bytes);

    // What is shown now: the picture's size (empty while nothing is shown), the rectangle it is drawn
    // in, whether its animation plays, and the number of the frame shown.
    QSize PictureSize() const;
    QRect ShownRect() const;
    bool Animating() const;
    int FrameNumber() const;
    // Shows an animation's next frame, as its timer does when the frame's delay is over: now when it has
    // been decoded, else as soon as it is.
    void ShowNextFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Show(std::shared_ptr<PictureFrames> picture);
    void Stop();
    void ShowFirst();
    // Shows frame n from the kept frames or from the box's stream, now when it is there, else once it is.
    void ShowKept(int n);
    void StartStream(int n);
    void ShowStreamed(int n);
    void ShowImage(const QImage& image, int delayMs);
    void ShowCanvasAs(QImage::Format format);
    void Woken();
    BoxLook Look() const;

    int displayMode_;
    bool animate_;
    bool skinned_;
    Handler onPress_;
    std::shared_ptr<PictureFrames> picture_;
    // Handed weakly to decoding, so that a result for a box that has moved on or gone does nothing.
    std::shared_ptr<Wake> wake_;
    QImage image_;      // what is drawn: frame 0, a streamed frame, or the canvas
    QSize pictureSize_;
    QSize firstFor_;  // the box's size when frame 0 was asked for
    bool waitingFirst_ = false;
    bool nextDue_ = false;
    bool played_ = false;  // has shown a frame after the first
    // A kept animation plays into the canvas; frameView_ shows its pixels in the format of their frame.
    QImage canvas_;
    QImage frameView_;
    std::shared_ptr<FrameStream> stream_;
    int frame_ = 0;
    QTimer timer_;
};

}  // namespace kit
