// The program's page display on an X display of 16 bits a pixel: it starts, the grid plays a page of
// animated pictures in their own colours, and a press previews one, playing.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <set>

#include "app/app_globals.h"
#include "app/window_templates.h"
#include "gif_maker.h"
#include "picture_page_fixture.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/kit_probe.h"

namespace {

using namespace std::chrono_literals;
using gifmaker::GifMaker;

// The four colours every frame of gif_maker is drawn in.
const QRgb kColours[] = {qRgb(0xE0, 0x30, 0x30), qRgb(0x20, 0x60, 0xD0), qRgb(0xF0, 0xC0, 0x20),
                         qRgb(0x30, 0xB0, 0x50)};

// Whether the colour is one of the four, as near as 5 or 6 bits a channel can hold it.
bool IsFrameColour(QRgb c) {
    for (QRgb k : kColours) {
        if (std::abs(qRed(c) - qRed(k)) <= 8 && std::abs(qGreen(c) - qGreen(k)) <= 4 &&
            std::abs(qBlue(c) - qBlue(k)) <= 8)
            return true;
    }
    return false;
}

// The colour a box draws at its centre, as the window shows it.
QRgb CentreColour(ControlRef box) {
    QWidget* widget = kit::FindControl(box);
    const QImage drawn = widget->grab().toImage();
    return drawn.pixel(drawn.width() / 2, drawn.height() / 2);
}

class DisplayDepthTest : public PicturePageTest {};

TEST_F(DisplayDepthTest, SixteenBitDisplayPlaysAPageAndPreviewsAPicture) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), 16) << "run me on a display of 16 bits";
    std::vector<std::string> names;
    for (int n = 1; n <= 12; ++n) {
        names.push_back("animated" + std::to_string(n) + ".gif");
        Put(names.back(), GifMaker(160, 160).AddCycle(4 + n % 3, n % 4, 3 + n % 4).Bytes());
    }
    StartPage(names);
    ASSERT_TRUE(WaitForSlots(1, names));

    // Every box plays: each shows at least two of its frames, each frame in one of its colours.
    std::vector<std::set<int>> framesSeen(12);
    const bool allPlayed = Watch().PumpUntil(
        [&] {
            bool all = true;
            for (int slot = 1; slot <= 12; ++slot) {
                const ControlRef box = PictureSlots[static_cast<std::size_t>(slot - 1)];
                framesSeen[static_cast<std::size_t>(slot - 1)].insert(ShownFrame(box));
                all = all && framesSeen[static_cast<std::size_t>(slot - 1)].size() >= 2;
            }
            return all;
        },
        10s);
    EXPECT_TRUE(allPlayed);
    for (int slot = 1; slot <= 12; ++slot) {
        const ControlRef box = PictureSlots[static_cast<std::size_t>(slot - 1)];
        EXPECT_TRUE(kit::probe::Animating(box)) << "slot " << slot;
        EXPECT_TRUE(IsFrameColour(CentreColour(box))) << "slot " << slot << ": " << std::hex << CentreColour(box);
    }

    const ControlRef preview = MainControl(kPreviewBox);
    kit::probe::PressLeft(PictureSlots[6], 90, 90);
    ASSERT_TRUE(Watch().PumpUntil([&] { return kit::Picture(preview) == Kept(names[6]); }, 5s));
    std::set<int> previewFrames;
    EXPECT_TRUE(Watch().PumpUntil(
        [&] {
            previewFrames.insert(ShownFrame(preview));
            return previewFrames.size() >= 2;
        },
        10s));
    EXPECT_EQ(kit::probe::ShownRect(preview), (kit::probe::Rect{60, 60, 160, 160}));
    EXPECT_TRUE(IsFrameColour(CentreColour(preview))) << std::hex << CentreColour(preview);
}

}  // namespace
