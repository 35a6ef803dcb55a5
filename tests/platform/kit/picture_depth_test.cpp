// Picture boxes on a 16-bit X display: frames are kept and drawn in 32-bit formats of the box's own, so
// an animation plays there exactly as at 24 bits, and the window paints on the screen without fault.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <vector>

#include "kit_test_app.h"
#include "kit_wait.h"
#include "picture_drawing.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/picture_frames.h"

namespace {

using namespace picturetest;

TEST(PictureDepthTest, AnAnimationPlaysOnA16BitDisplayAsAt24Bits) {
    kittest::App();
    ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), 16);
    QWidget window;
    window.resize(400, 300);
    kit::ControlSpec entry;
    entry.id = 1;
    entry.kind = kit::ControlKind::PictureBox;
    entry.width = 180;
    entry.height = 180;
    entry.displayMode = kit::kPictureShrinkToFit;
    entry.animate = true;
    entry.skinned = true;
    auto* box = static_cast<kit::PictureBox*>(kit::CreateControl(entry, &window, 1));
    window.show();

    // Transparent pixels and every disposal: frames of both kept formats.
    const ByteBuffer gif = Layered(40, 30);
    const std::vector<QImage> frames = ReaderFrames(gif);
    ASSERT_EQ(frames.size(), 6u);
    box->SetPicture(gif);
    ASSERT_TRUE(kittest::WaitFor([&] { return kit::PictureFrames::Of(gif, true)->AllRead(); }));
    box->SetPicture(gif);
    ASSERT_TRUE(box->Animating());
    for (int step = 0; step < 8; ++step) {
        const int frame = box->FrameNumber();
        ASSERT_EQ(frame, step % 6);
        QImage shown(box->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(kBehind);
        box->render(&shown, QPoint(), QRegion(), {});
        EXPECT_EQ(FirstDifference(shown, DrawnPlainly(frames[std::size_t(frame)], box->size(), entry.displayMode, true)),
                  "")
            << "frame " << frame;
        // And onto the screen, at its depth.
        box->repaint();
        EXPECT_FALSE(window.grab().isNull());
        box->ShowNextFrame();
    }
    // Left to its timer, it keeps playing.
    int seen = box->FrameNumber();
    EXPECT_TRUE(kittest::WaitFor([&] { return box->FrameNumber() != seen; }));
}

}  // namespace
