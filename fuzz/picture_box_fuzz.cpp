// Picture bytes written to picture boxes of every display mode through the kit's property calls, then
// drawn, and drawn again once an animation has had a moment to move on. Built with SCREEN_DEPTH the
// boxes live on an X screen of that many bits a pixel, a virtual one the target starts for itself;
// otherwise on Qt's offscreen screen (32 bits).
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "fuzz_input.h"
#include "quiet_noise.h"
#include "virtual_screen.h"
#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"

namespace {

constexpr int kWindow = 3;
constexpr int kModes[] = {kit::kPictureAtOwnSize, kit::kPictureStretched, kit::kPictureShrinkToFit};
QWidget* window = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietnoise::DropKnownNoise();
#ifdef SCREEN_DEPTH
    StartVirtualScreen(SCREEN_DEPTH);
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    static int argc = 1;
    static char name[] = "picture_box_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    window = new QWidget;
    window->resize(400, 200);
    for (int id = 1; id <= 3; ++id) {
        kit::ControlSpec entry;
        entry.id = id;
        entry.kind = kit::ControlKind::PictureBox;
        entry.left = (id - 1) * 130;
        entry.width = 120;
        entry.height = 90;
        entry.displayMode = kModes[id - 1];
        entry.animate = true;
        kit::CreateControl(entry, window, kWindow);
    }
    window->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteBuffer bytes(data, data + size);
    for (int id = 1; id <= 3; ++id) {
        kit::SetPicture({kWindow, id}, bytes);
        FUZZ_CHECK(kit::Picture({kWindow, id}) == bytes);
    }
    window->grab();
    QElapsedTimer moment;
    moment.start();
    while (moment.elapsed() < 2) QApplication::processEvents();
    window->grab();
    return 0;
}
