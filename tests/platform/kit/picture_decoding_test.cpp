// When pictures are decoded: the first frame of a small picture at once, on the UI thread; the rest of an
// animation, and every frame of a large picture, on the kit's decoding threads afterwards. Bad pictures
// neither crash a box nor make the UI thread decode them; what decodes of them plays.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "decoding_hold.h"
#include "kit_test_app.h"
#include "kit_wait.h"
#include "picture_drawing.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/picture_frames.h"
#include "test_gif.h"

namespace {

using namespace picturetest;

constexpr int kWindow = 9;
constexpr QSize kGrid(180, 180);

// w × h frames that each differ from the one before; `frames` of them, 40 ms apart.
ByteBuffer Animation(int w, int h, int frames) {
    std::vector<testgif::Frame> list;
    for (int n = 0; n < frames; ++n) list.push_back({Pattern(w, h, n), 4});
    return testgif::Write(w, h, kColours, list);
}

// Frames of w × h whose data covers only their first rows: the decoder leaves the rest as it was, so a
// large picture costs little to write.
ByteBuffer LargeFrames(int w, int h, int frames) {
    std::vector<testgif::Frame> list;
    for (int n = 0; n < frames; ++n) list.push_back({std::vector<std::uint8_t>(std::size_t(w) * 2, std::uint8_t(n % 4)), 5});
    return testgif::Write(w, h, kColours, list);
}

// One small frame on a logical screen of w × h.
ByteBuffer SmallFrameOnScreen(int w, int h) {
    return testgif::Write(w, h, kColours, {{Pattern(10, 10, 0), 5, 0, 0, 10, 10}});
}

std::shared_ptr<kit::PictureFrames> PictureOf(const ByteBuffer& bytes) { return kit::PictureFrames::Of(bytes, true); }

// Decoding has gone as far as it goes: nothing decodes, every frame is kept, or frames are decoded as
// they come due.
bool Settled(const ByteBuffer& bytes) {
    const auto picture = PictureOf(bytes);
    return picture->Failed() || picture->AllRead() || picture->Streamed();
}

QImage Rendered(kit::PictureBox* box) {
    QImage shown(box->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(kBehind);
    box->render(&shown, QPoint(), QRegion(), {});
    return shown;
}

class PictureDecodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        kittest::App();
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 400);
    }

    kit::PictureBox* Make(int id, QSize size = kGrid) {
        kit::ControlSpec entry;
        entry.id = id;
        entry.kind = kit::ControlKind::PictureBox;
        entry.width = size.width();
        entry.height = size.height();
        entry.displayMode = kit::kPictureShrinkToFit;
        entry.animate = true;
        entry.skinned = true;
        return static_cast<kit::PictureBox*>(kit::CreateControl(entry, window_.get(), kWindow));
    }

    std::unique_ptr<QWidget> window_;
};

TEST_F(PictureDecodingTest, TheFirstFrameShowsAtOnceAndTheRestIsDecodedAfterIt) {
    const ByteBuffer gif = Animation(160, 160, 20);
    const std::vector<QImage> frames = MovieFrames(gif);
    ASSERT_EQ(frames.size(), 20u);
    kit::PictureBox* grid = Make(1);
    kit::PictureBox* preview = Make(2, {280, 280});

    kittest::DecodingHold hold;
    grid->SetPicture(gif);
    // Frame 0 is drawn; not one frame has been kept yet, so the UI thread decoded nothing more.
    EXPECT_EQ(grid->PictureSize(), QSize(160, 160));
    EXPECT_EQ(FirstDifference(Rendered(grid), DrawnPlainly(frames[0], kGrid, kit::kPictureShrinkToFit, true)), "");
    EXPECT_TRUE(grid->Animating());
    EXPECT_EQ(PictureOf(gif)->FrameCount(), 0);
    EXPECT_FALSE(PictureOf(gif)->AllRead());
    // A press meanwhile previews it at once, from the same decoding.
    preview->SetPicture(grid->Picture());
    EXPECT_EQ(preview->PictureSize(), QSize(160, 160));
    EXPECT_EQ(FirstDifference(Rendered(preview), DrawnPlainly(frames[0], {280, 280}, kit::kPictureShrinkToFit, true)),
              "");
    grid->ShowNextFrame();  // due, but not decoded yet: it stays on frame 0
    EXPECT_EQ(grid->FrameNumber(), 0);

    hold.Release();
    ASSERT_TRUE(kittest::WaitFor([&] { return PictureOf(gif)->AllRead(); }));
    EXPECT_EQ(PictureOf(gif)->FrameCount(), 20);
    // Both boxes play every frame of the one decoding, and loop.
    for (kit::PictureBox* box : {grid, preview}) {
        bool sawLast = false;
        ASSERT_TRUE(kittest::WaitFor([&] {
            sawLast = sawLast || box->FrameNumber() == 19;
            return sawLast && box->FrameNumber() == 0;
        }));
    }
    grid->SetPicture(gif);
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(grid->FrameNumber(), frame);
        EXPECT_EQ(FirstDifference(Rendered(grid), DrawnPlainly(frames[std::size_t(frame)], kGrid,
                                                                kit::kPictureShrinkToFit, true)),
                  "")
            << "frame " << frame;
        grid->ShowNextFrame();
    }
}

TEST_F(PictureDecodingTest, NothingMoreDecodesUntilTheSecondFrameComesDue) {
    // A first frame that shows for a second: while a page's pictures arrive, none of them decodes further.
    std::vector<testgif::Frame> list;
    for (int n = 0; n < 5; ++n) list.push_back({Pattern(160, 160, n), n == 0 ? 100 : 4});
    const ByteBuffer gif = testgif::Write(160, 160, kColours, list);
    kit::PictureBox* box = Make(5);
    box->SetPicture(gif);
    kittest::WaitFor([] { return false; }, 300);
    EXPECT_EQ(PictureOf(gif)->FrameCount(), 0);
    EXPECT_EQ(box->FrameNumber(), 0);
    // Due: the frames are decoded and kept, and the box goes on to the second.
    box->ShowNextFrame();
    ASSERT_TRUE(kittest::WaitFor([&] { return box->FrameNumber() == 1; }));
    ASSERT_TRUE(kittest::WaitFor([&] { return PictureOf(gif)->AllRead(); }));
    EXPECT_EQ(PictureOf(gif)->FrameCount(), 5);
}

TEST_F(PictureDecodingTest, StillsLargerThanTheBoxAreDrawnAsWhenScaledWhileDrawn) {
    const struct {
        const char* what;
        ByteBuffer bytes;
        bool atOnce;  // small enough to decode on the UI thread
    } cases[] = {
        {"400 x 300, decoded at once", Animation(400, 300, 1), true},
        {"1500 x 1000, decoded elsewhere", Animation(1500, 1000, 1), false},
    };
    int id = 10;
    for (const auto& c : cases) {
        const std::vector<QImage> frames = ReaderFrames(c.bytes);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        kit::PictureBox* box = Make(id++);
        box->SetPicture(c.bytes);
        EXPECT_EQ(!box->PictureSize().isEmpty(), c.atOnce) << c.what;
        ASSERT_TRUE(kittest::WaitFor([&] { return !box->PictureSize().isEmpty(); })) << c.what;
        EXPECT_EQ(box->PictureSize(), frames[0].size()) << c.what;
        EXPECT_FALSE(box->Animating()) << c.what;
        EXPECT_EQ(FirstDifference(Rendered(box), DrawnPlainly(frames[0], kGrid, kit::kPictureShrinkToFit, true), 1), "")
            << c.what;
    }
}

// The processor time the calling thread has spent so far, in ms: what its work cost, however busy the
// machine is.
double ThreadWorkMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Setting a picture holds the UI thread no longer than this (a checked build works several times slower);
// decoding a large frame there takes several times as long.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDER_A_SANITIZER
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_A_SANITIZER
#endif
#ifdef UNDER_A_SANITIZER
constexpr double kSettingHolds = 1500;
#else
constexpr double kSettingHolds = 50;
#endif

// The frame bomb: a 1 × 1 picture of a million frames.
ByteBuffer FrameBomb() {
    std::vector<testgif::Frame> list(1000000, testgif::Frame{{0}, 2});
    for (std::size_t n = 0; n < list.size(); ++n) list[n].pixels[0] = std::uint8_t(n % 4);
    return testgif::Write(1, 1, kColours, list);
}

TEST_F(PictureDecodingTest, BadPicturesNeitherCrashNorStallAndWhatDecodesPlays) {
    const ByteBuffer cutFrom = Animation(160, 160, 20);
    const std::size_t frameBytes = (cutFrom.size() - 40) / 20;
    const struct {
        const char* what;
        ByteBuffer bytes;
        bool atOnce;  // frame 0 is shown when SetPicture returns
        bool decodes;
        bool plays;
    } cases[] = {
        {"frame bomb", FrameBomb(), true, true, true},
        {"a frame of 8000 x 8000", LargeFrames(8000, 8000, 1), false, false, false},
        {"twenty frames of 4000 x 4000", LargeFrames(4000, 4000, 20), false, true, true},
        {"a small frame on a screen of 65535 x 65535", SmallFrameOnScreen(65535, 65535), false, false, false},
        {"cut in the middle of a frame",
         ByteBuffer(cutFrom.begin(), cutFrom.begin() + static_cast<long>(40 + frameBytes * 10 + frameBytes / 2)), true,
         true, true},
        {"a frame outside the screen",
         testgif::Write(40, 30, kColours,
                        {{Pattern(40, 30, 0), 3}, {Pattern(10, 10, 1), 3, 100, 100, 10, 10}, {Pattern(40, 30, 2), 3}}),
         true, true, true},
    };
    int id = 20;
    for (const auto& c : cases) {
        kit::PictureBox* box = Make(id++);
        const double before = ThreadWorkMs();
        box->SetPicture(c.bytes);
        const double setMs = ThreadWorkMs() - before;
        EXPECT_LT(setMs, kSettingHolds) << c.what << ": setting the picture held the UI thread";
        EXPECT_EQ(box->Picture(), c.bytes) << c.what;
        EXPECT_EQ(!box->PictureSize().isEmpty(), c.atOnce) << c.what;
        Rendered(box);
        ASSERT_TRUE(kittest::WaitFor([&] { return Settled(c.bytes); }, 60000)) << c.what;
        if (c.decodes) {
            ASSERT_TRUE(kittest::WaitFor([&] { return !box->PictureSize().isEmpty(); }, 60000)) << c.what;
        } else {
            kittest::WaitFor([] { return false; }, 50);
            EXPECT_TRUE(box->PictureSize().isEmpty()) << c.what;
            EXPECT_TRUE(PictureOf(c.bytes)->Failed()) << c.what;
        }
        if (c.plays) {
            EXPECT_TRUE(kittest::WaitFor([&] { return box->FrameNumber() >= 2; }, 60000)) << c.what;
        }
        Rendered(box);
        std::printf("%s: SetPicture took %.2f ms of the UI thread's time\n", c.what, setMs);
    }
    // The bomb keeps none of its frames: it plays as they are decoded.
    EXPECT_TRUE(PictureOf(cases[0].bytes)->Streamed());
    EXPECT_EQ(PictureOf(cases[0].bytes)->FrameCount(), 0);
}

}  // namespace
