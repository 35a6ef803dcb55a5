// Playing animations: what a box draws for each frame is, byte for byte, what the movie reader's frame
// drawn the plain way gives (the well, the rounded clip, the picture, the border), whether the frame is
// drawn whole or only where the picture changed; equal bytes share one decoded picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit_test_app.h"
#include "picture_drawing.h"
#include "kit_wait.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/picture_frames.h"
#include "platform/kit/skin.h"
#include "test_gif.h"

namespace {

using namespace picturetest;

constexpr int kWindow = 8;
// Whether the picture of these bytes has been decoded as far as it will be.
bool Decoded(const ByteBuffer& bytes) {
    const auto picture = kit::PictureFrames::Of(bytes, true);
    return picture->AllRead() || picture->Streamed();
}

class PicturePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::App();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 400);
    }

    kit::PictureBox* Make(int id, QSize size, int displayMode, bool skinned) {
        kit::ControlSpec entry;
        entry.id = id;
        entry.kind = kit::ControlKind::PictureBox;
        entry.width = size.width();
        entry.height = size.height();
        entry.displayMode = displayMode;
        entry.animate = true;
        entry.skinned = skinned;
        return static_cast<kit::PictureBox*>(kit::CreateControl(entry, window_.get(), kWindow));
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(PicturePlaybackTest, EveryFrameIsDrawnExactlyAsTheMovieFrameDrawnPlainly) {
    const struct {
        const char* what;
        ByteBuffer gif;
        QSize box;
        int displayMode;
        bool skinned;
        int framesToCompare;
        int cornerSlack = 0;
    } cases[] = {
        {"own size inside the well", Layered(40, 30), {180, 180}, kit::kPictureShrinkToFit, true, 14},
        {"shrunk to fit, reaching the border", Layered(240, 120), {180, 180}, kit::kPictureShrinkToFit, true, 14},
        {"stretched into the corners", Layered(40, 30), {120, 90}, kit::kPictureStretched, true, 14},
        {"own size at the origin, no skin", Layered(40, 30), {100, 100}, kit::kPictureAtOwnSize, false, 14},
        {"too large to keep, played as it decodes", Layered(1200, 1200), {280, 280}, kit::kPictureShrinkToFit, true,
         3, 1},
    };
    int id = 1;
    for (const auto& c : cases) {
        const std::vector<QImage> frames = MovieFrames(c.gif);
        ASSERT_EQ(frames.size(), 6u) << c.what;
        kit::PictureBox* box = Make(id++, c.box, c.displayMode, c.skinned);
        box->SetPicture(c.gif);
        ASSERT_TRUE(kittest::WaitFor([&] { return Decoded(c.gif); })) << c.what;
        // Set again once decoded: the animation starts over from frame 0.
        box->SetPicture(c.gif);
        ASSERT_TRUE(box->Animating()) << c.what;

        // Drawn whole first, then as the screen is: only where the box asks to be drawn again.
        QImage shown(c.box, QImage::Format_ARGB32_Premultiplied);
        shown.fill(kBehind);
        box->render(&shown, QPoint(), QRegion(), {});
        for (int step = 0; step < c.framesToCompare; ++step) {
            const int frame = box->FrameNumber();
            ASSERT_EQ(frame, step % 6) << c.what;
            EXPECT_EQ(FirstDifference(shown,
                                      DrawnPlainly(frames[static_cast<std::size_t>(frame)], c.box, c.displayMode,
                                                   c.skinned),
                                      c.cornerSlack),
                      "")
                << c.what << ", frame " << frame;
            box->ShowNextFrame();
            // A frame that is not kept comes once decoded.
            ASSERT_TRUE(kittest::WaitFor([&] { return box->FrameNumber() != frame; })) << c.what;
            // The screen draws what lies under the box first.
            const QRect again = box->ShownRect();
            QPainter(&shown).fillRect(again, kBehind);
            box->render(&shown, again.topLeft(), QRegion(again), {});
        }
    }
}

TEST_F(PicturePlaybackTest, ABrokenAnimationPlaysTheFramesThatDecode) {
    const ByteBuffer whole = Layered(40, 30);
    const struct {
        const char* what;
        ByteBuffer gif;
    } cases[] = {
        {"cut in its last frames", ByteBuffer(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 3 / 4))},
        {"cut after its first frame", ByteBuffer(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3))},
        {"garbage in its middle", [&] {
             ByteBuffer bad = whole;
             for (std::size_t i = bad.size() / 2; i < bad.size() / 2 + 40; ++i) bad[i] = 0xFF;
             return bad;
         }()},
    };
    int id = 40;
    for (const auto& c : cases) {
        kit::PictureBox* box = Make(id++, {180, 180}, kit::kPictureShrinkToFit, true);
        box->SetPicture(c.gif);
        EXPECT_EQ(box->Picture(), c.gif) << c.what;
        EXPECT_EQ(box->PictureSize(), QSize(40, 30)) << c.what;
        int highest = 0;
        for (int step = 0; step < 20; ++step) {
            box->ShowNextFrame();
            highest = std::max(highest, box->FrameNumber());
        }
        EXPECT_LT(highest, 6) << c.what;
        QImage shown(180, 180, QImage::Format_ARGB32_Premultiplied);
        box->render(&shown);
    }
}

TEST_F(PicturePlaybackTest, EqualBytesShareOneDecodedPicture) {
    const ByteBuffer gif = Layered(40, 30);
    const ByteBuffer copy = gif;
    ByteBuffer other = gif;
    other[other.size() / 2] ^= 1;
    const auto first = kit::PictureFrames::Of(gif, true);
    EXPECT_EQ(kit::PictureFrames::Of(copy, true), first);
    EXPECT_NE(kit::PictureFrames::Of(other, true), first);
    EXPECT_NE(kit::PictureFrames::Of(copy, false), first);  // a still of it is another picture

    // Two boxes given the same bytes play the same frames from one decoding, each at its own pace.
    kit::PictureBox* grid = Make(20, {180, 180}, kit::kPictureShrinkToFit, true);
    kit::PictureBox* preview = Make(21, {280, 280}, kit::kPictureShrinkToFit, true);
    grid->SetPicture(gif);
    ASSERT_TRUE(kittest::WaitFor([&] { return Decoded(gif); }));
    grid->SetPicture(gif);
    grid->ShowNextFrame();
    grid->ShowNextFrame();
    preview->SetPicture(grid->Picture());
    EXPECT_EQ(grid->FrameNumber(), 2);
    EXPECT_EQ(preview->FrameNumber(), 0);
    EXPECT_EQ(preview->Picture(), gif);
    // The same bytes again start the animation over.
    grid->SetPicture(gif);
    EXPECT_EQ(grid->FrameNumber(), 0);
}

TEST_F(PicturePlaybackTest, APageDisplayDecodesThePlaceholderOnlyOnce) {
    QImage placeholderImage(175, 126, QImage::Format_ARGB32);
    placeholderImage.fill(QColor(200, 200, 200, 120));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    placeholderImage.save(&buffer, "PNG");
    const ByteBuffer placeholder(png.begin(), png.end());

    std::vector<kit::PictureBox*> grid;
    for (int n = 0; n < 12; ++n) grid.push_back(Make(30 + n, {180, 180}, kit::kPictureShrinkToFit, true));
    // Page 1 decodes it; once every box has gone on to its own picture, the decoded placeholder stays for
    // the next page's boxes.
    std::weak_ptr<kit::PictureFrames> decoded;
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) EXPECT_FALSE(decoded.expired()) << "page " << page;
        for (kit::PictureBox* box : grid) box->SetPicture(placeholder);
        if (page == 1) decoded = kit::PictureFrames::Of(placeholder, true);
        EXPECT_EQ(kit::PictureFrames::Of(placeholder, true), decoded.lock()) << "page " << page;
        for (int n = 0; n < 12; ++n) grid[static_cast<std::size_t>(n)]->SetPicture(Layered(20 + n, 10));
        EXPECT_EQ(grid[0]->PictureSize(), QSize(20, 10));
    }
}

}  // namespace
