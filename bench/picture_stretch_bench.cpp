// The UI thread's longest stretch of picture work. A grid of twelve boxes and a preview, as the main window
// has them; a thread sets pictures into the grid as a page display does (1 ms apart, the bytes handed over
// whole), the UI thread plays them, and then a grid picture is pressed into the preview. Every event the UI
// thread handles is timed (the hand-offs from the thread, frame timers, wake-ups from the decoding threads,
// repaints), and so is the press. Pages: twelve 160 × 160 animations of 20 frames; the frame bomb (a 1 × 1
// GIF of a million frames) with eleven of those; twelve different single-frame GIFs of 5790 × 5790.
// Also the resident memory each page leaves, and what malloc_trim hands back after it.
// Rows: each page's longest stretch against its allowance (10 ms for the 160 × 160 page, 50 ms for any
// picture), the bomb page's press-to-preview time against 1 s, and its resident memory over the ordinary
// page's against 100 MiB. Run on demand: QT_QPA_PLATFORM=offscreen build/bench/picture_stretch_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/kit/control_factory.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/picture_box.h"
#include "platform/kit/ui_thread.h"
#include "test_gif.h"

namespace {

constexpr int kWindow = 1;
constexpr int kPreview = 13;

// Times every event the UI thread handles at the outermost level.
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        ++depth_;
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        --depth_;
        return done;
    }
    double longest = 0;

private:
    int depth_ = 0;
};

const testgif::Rgb kColours[4] = {{250, 10, 10}, {10, 200, 30}, {20, 40, 240}, {255, 255, 255}};

ByteBuffer Animation(int side, int frames, int seed) {
    std::vector<testgif::Frame> list;
    for (int n = 0; n < frames; ++n) {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pixels.push_back(std::uint8_t((x / 3 + y / 2 + n + seed) % 4));
        list.push_back({pixels, 5});
    }
    return testgif::Write(side, side, kColours, list);
}

ByteBuffer FrameBomb() {
    std::vector<testgif::Frame> list(1000000, testgif::Frame{{0}, 2});
    for (std::size_t n = 0; n < list.size(); ++n) list[n].pixels[0] = std::uint8_t(n % 4);
    return testgif::Write(1, 1, kColours, list);
}

// A single frame of side × side whose data covers its first rows; `seed` makes each one different.
ByteBuffer LargeStill(int side, int seed) {
    return testgif::Write(side, side, kColours, {{std::vector<std::uint8_t>(std::size_t(side) * (2 + seed), 1), 5}});
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void RunFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct PageResult {
    double longestMs = 0;
    double pressMs = 0;  // from the last picture handed over to the preview showing the pressed one
    double residentMiB = 0;
    double trimmedMiB = 0;  // what malloc_trim then handed back
};

PageResult ShowPage(TimedApp& app, const std::vector<ByteBuffer>& pictures, int pressSlot, int playMs) {
    app.longest = 0;
    std::atomic<bool> handedOver{false};
    std::thread display([&] {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            kit::SetPicture({kWindow, int(i) + 1}, ByteBuffer(pictures[i]));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        handedOver = true;
    });
    while (!handedOver) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    display.join();
    // The press, as the slot's handler does it.
    PageResult result;
    QElapsedTimer clock;
    clock.start();
    kit::RunQueuedTasks();
    const ByteBuffer pressed = kit::Picture({kWindow, pressSlot});
    kit::SetPicture({kWindow, kPreview}, pressed);
    // The press itself is UI-thread work too.
    app.longest = std::max(app.longest, clock.nsecsElapsed() / 1e6);
    auto* shown = static_cast<kit::PictureBox*>(nullptr);
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = dynamic_cast<kit::PictureBox*>(widget); box && box->width() == 280) shown = box;
    while (shown->PictureSize().isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    result.pressMs = clock.nsecsElapsed() / 1e6;
    RunFor(playMs);
    result.longestMs = app.longest;
    result.residentMiB = ResidentMiB();
    malloc_trim(0);
    result.trimmedMiB = result.residentMiB - ResidentMiB();
    return result;
}

void Row(const char* name, double ratio, double goal) {
    std::printf("row %s %.2f \xE2\x89\xA4%.2f %s\n", name, ratio, goal, ratio <= goal ? "met" : "short");
}

}  // namespace

int main(int argc, char** argv) {
    TimedApp app(argc, argv);
    QWidget window;
    window.resize(1050, 689);
    for (int id = 1; id <= 13; ++id) {
        kit::ControlSpec entry;
        entry.id = id;
        entry.kind = kit::ControlKind::PictureBox;
        entry.left = id == kPreview ? 766 : 10 + ((id - 1) % 4) * 186;
        entry.top = id == kPreview ? 88 : 8 + ((id - 1) / 4) * 192;
        entry.width = entry.height = id == kPreview ? 280 : 180;
        entry.displayMode = kit::kPictureShrinkToFit;
        entry.animate = true;
        entry.skinned = true;
        kit::CreateControl(entry, &window, kWindow);
    }
    window.show();
    RunFor(200);

    std::vector<ByteBuffer> ordinary;
    for (int n = 0; n < 12; ++n) ordinary.push_back(Animation(160, 20, n));
    std::vector<ByteBuffer> bombPage = ordinary;
    bombPage[0] = FrameBomb();
    std::vector<ByteBuffer> stills;
    for (int n = 0; n < 12; ++n) stills.push_back(LargeStill(5790, n));

    const double before = ResidentMiB();
    const PageResult plain = ShowPage(app, ordinary, 2, 3000);
    std::printf("ordinary page (12 x 160x160x20): longest UI stretch %.2f ms, press %.2f ms, resident %.1f MiB "
                "(%.1f before), malloc_trim hands back %.2f MiB\n",
                plain.longestMs, plain.pressMs, plain.residentMiB, before, plain.trimmedMiB);
    const PageResult bomb = ShowPage(app, bombPage, 1, 3000);
    std::printf("bomb page (1,000,000 frames + 11): longest UI stretch %.2f ms, press %.2f ms, resident %.1f MiB "
                "(+%.1f over the ordinary page), malloc_trim hands back %.2f MiB\n",
                bomb.longestMs, bomb.pressMs, bomb.residentMiB, bomb.residentMiB - plain.residentMiB,
                bomb.trimmedMiB);
    const PageResult large = ShowPage(app, stills, 1, 1000);
    // Until every still has been decoded and shown.
    QElapsedTimer clock;
    clock.start();
    auto allShown = [&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = dynamic_cast<kit::PictureBox*>(widget); box && box->PictureSize().isEmpty()) return false;
        return true;
    };
    while (!allShown() && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    RunFor(500);
    const double stillsResident = ResidentMiB();
    std::printf("twelve 5790x5790 stills: longest UI stretch %.2f ms, all shown %.0f ms after the page, resident "
                "%.1f MiB\n",
                app.longest, clock.elapsed() + 1000.0, stillsResident);
    Row("picture_stretch_160x160x20_page", plain.longestMs / 10, 1.0);
    Row("picture_stretch_bomb_page", bomb.longestMs / 50, 1.0);
    Row("picture_stretch_5790_stills", std::max(large.longestMs, app.longest) / 50, 1.0);
    Row("picture_bomb_press_preview", bomb.pressMs / 1000, 1.0);
    Row("picture_bomb_resident_growth", (bomb.residentMiB - plain.residentMiB) / 100, 1.0);
    return 0;
}
