// Picture boxes: exact bytes, decoding, display mode 2, animation and the press event.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>

#include "kit_test_app.h"
#include "kit_wait.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/picture_box.h"
#include "test_gif.h"

namespace {

// The window number given to CreateControl and used in every ControlRef here; a ref with another
// window number finds no control.
constexpr int kWindow = 7;

// Fills a width × height picture with one colour and returns the bytes the Qt writer produced for
// the format; for "PNG" these start with the 8-byte signature that the first test cuts after.
ByteBuffer Encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return ByteBuffer(data.begin(), data.end());
}

// A global counter, because the press handler is a plain function pointer; the press test sets it
// to 0 after making its box.
int presses = 0;
void CountPress() { ++presses; }

class PictureBoxTest : public ::testing::Test {
protected:
    // App() must run before any widget exists; each test gets a new 400 × 400 parent, and
    // destroying it destroys the controls made in it.
    void SetUp() override {
        kittest::App();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 400);
    }

    // Builds the box through the factory in shrink-to-fit mode; the cast holds because the kind is
    // PictureBox.
    kit::PictureBox* Make(int id, int width, int height, bool animate, kit::Handler onPress = nullptr) {
        kit::ControlSpec entry;
        entry.id = id;
        entry.kind = kit::ControlKind::PictureBox;
        entry.width = width;
        entry.height = height;
        entry.displayMode = kit::kPictureShrinkToFit;
        entry.animate = animate;
        entry.onPress = onPress;
        return static_cast<kit::PictureBox*>(kit::CreateControl(entry, window_.get(), kWindow));
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(PictureBoxTest, KeepsExactlyTheBytesWrittenWhetherTheyDecodeOrNot) {
    kit::PictureBox* box = Make(1, 180, 180, true);
    const ControlRef ref{kWindow, 1};
    const std::string garbage("not a picture\0\x01\xFF", 16);
    const ByteBuffer png = Encoded(30, 20, "PNG");
    const struct {
        const char* what;
        ByteBuffer bytes;
        bool decodes;
    } cases[] = {
        {"png", png, true},
        {"jpeg", Encoded(30, 20, "JPEG"), true},
        {"bmp", Encoded(30, 20, "BMP"), true},
        {"animated gif", testgif::TwoFrames(6, 4), true},
        {"garbage", ByteBuffer(garbage.begin(), garbage.end()), false},
        {"png cut after its signature", ByteBuffer(png.begin(), png.begin() + 8), false},
        {"empty", ByteBuffer(), false},
    };
    // All cases go through one box by reference: the read-back must equal the written bytes even
    // when they are empty or do not decode, while PictureSize is non-empty only for bytes that
    // decode.
    for (const auto& c : cases) {
        kit::SetPicture(ref, c.bytes);
        EXPECT_EQ(kit::Picture(ref), c.bytes) << c.what;
        EXPECT_EQ(!box->PictureSize().isEmpty(), c.decodes) << c.what;
    }
}

TEST_F(PictureBoxTest, ShrinkToFitScalesLargePicturesDownAndNeverEnlarges) {
    kit::PictureBox* box = Make(2, 180, 180, false);
    const struct {
        QSize picture;
        QRect shown;
    } cases[] = {
        {{50, 40}, {65, 70, 50, 40}},      // smaller: own size, centred
        {{175, 126}, {2, 27, 175, 126}},   // the placeholder's size
        {{180, 180}, {0, 0, 180, 180}},
        {{400, 200}, {0, 45, 180, 90}},    // wider: fits the width
        {{100, 900}, {80, 0, 20, 180}},    // taller: fits the height
        {{1, 5000}, {89, 0, 1, 180}},
    };
    // Each rect is the picture scaled by min(180/w, 180/h, 1) and centred; 400 × 200 scales by
    // 0.45 to 180 × 90 at y = (180 − 90) / 2 = 45, and 175 × 126 keeps its size at x = 5 / 2 = 2,
    // y = 27.
    for (const auto& c : cases) {
        box->SetPicture(Encoded(c.picture.width(), c.picture.height(), "PNG"));
        EXPECT_EQ(box->ShownRect(), c.shown) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST_F(PictureBoxTest, AnimatedGifPlaysItsFramesAndLoops) {
    kit::PictureBox* box = Make(3, 180, 180, true);
    box->SetPicture(testgif::TwoFrames(8, 8));
    // Animation may start only after frames are handed back to the UI thread, so this waits up to
    // 10 s.
    ASSERT_TRUE(kittest::WaitFor([&] { return box->Animating(); }));
    EXPECT_EQ(box->PictureSize(), QSize(8, 8));

    // Frame 0 is red, frame 1 blue; both must be seen, and frame 0 again after frame 1 (the loop).
    bool sawSecond = false;
    bool sawFirstAgain = false;
    QElapsedTimer clock;
    clock.start();
    // Bounded at 5 s; each pass lets the box's timer run, and frame 0 counts as a loop only once
    // frame 1 has been seen.
    while (!sawFirstAgain && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int frame = box->FrameNumber();
        if (frame == 1) sawSecond = true;
        if (sawSecond && frame == 0) sawFirstAgain = true;
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawFirstAgain);

    // A box with animation off shows the first frame still.
    kit::PictureBox* still = Make(4, 180, 180, false);
    still->SetPicture(testgif::TwoFrames(8, 8));
    EXPECT_FALSE(still->Animating());
    EXPECT_EQ(still->PictureSize(), QSize(8, 8));
}

TEST_F(PictureBoxTest, PressIsRaisedWhenTheLeftButtonGoesDown) {
    kit::PictureBox* box = Make(5, 100, 100, true, &CountPress);
    presses = 0;
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // A right-button press must not raise the handler; only the left press below does.
    QApplication::sendEvent(box, &right);
    EXPECT_EQ(presses, 0);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(box, &down);
    EXPECT_EQ(presses, 1);
}

TEST_F(PictureBoxTest, ReferencesToMissingControlsReadEmptyAndIgnoreWrites) {
    // No control lives under this window number, so the write is dropped and the read is empty.
    const ControlRef nowhere{kWindow + 100, 1};
    kit::SetPicture(nowhere, Encoded(4, 4, "PNG"));
    EXPECT_TRUE(kit::Picture(nowhere).empty());

    Make(6, 50, 50, false);
    // Control 6 is destroyed with its parent; reading its ref afterwards gives an empty result.
    window_.reset();  // the window's controls go with it
    EXPECT_TRUE(kit::Picture(ControlRef{kWindow, 6}).empty());
}

}  // namespace
