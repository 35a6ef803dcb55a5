// The UI thread's longest stretch of picture work. A grid of twelve boxes and a preview, as the main window
// has them; a thread sets pictures into the grid as a page display does (1 ms apart, the bytes handed over
// whole), the UI thread plays them, and then a grid picture is pressed into the preview. Every event the UI
// thread handles is timed (the hand-offs from the thread, frame timers, wake-ups from the decoding threads,
// repaints), and so is the press. Pages: twelve 160 × 160 animations of 20 frames; the frame bomb (a 1 × 1
// GIF of a million frames) with eleven of those; twelve different single-frame GIFs of 5790 × 5790.
// Also the resident memory each page leaves, and what malloc_trim hands back after it.
// Rows: each page's longest stretch against its allowance (10 ms for the 160 × 160 page, 50 ms for any
// picture), the bomb page's time from its last picture handed over to a pressed one previewed against 1 s,
// and its resident memory over the ordinary page's against 100 MiB. Run on demand: QT_QPA_PLATFORM=offscreen build/bench/picture_stretch_bench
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
#include <utility>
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
    double longestMs = 0;   // while the page is set, shown and played, the press apart
    double shownMs = 0;     // from the last picture handed over to all twelve shown
    double pressMs = 0;     // the press itself: reading the slot's bytes and setting them into the preview
    double previewMs = 0;   // from the press to the preview showing the picture
    double residentMiB = 0;
    double trimmedMiB = 0;  // what malloc_trim then hands back
};

bool AllShown(int first, int last) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = dynamic_cast<kit::PictureBox*>(widget); box && box->PictureSize().isEmpty()) {
            const QRect at = box->geometry();
            if (at.width() == 180 && first <= 1 && last >= 12) return false;
        }
    return true;
}

kit::PictureBox* Preview() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = dynamic_cast<kit::PictureBox*>(widget); box && box->width() == 280) return box;
    return nullptr;
}

// The pictures are handed over whole, as a page display hands over what it fetched: only the boxes hold them.
PageResult ShowPage(TimedApp& app, std::vector<ByteBuffer> pictures, int pressSlot, int playMs) {
    PageResult result;
    app.longest = 0;
    std::atomic<bool> handedOver{false};
    std::thread display([&] {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            kit::SetPicture({kWindow, int(i) + 1}, std::move(pictures[i]));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        handedOver = true;
    });
    while (!handedOver) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    display.join();
    QElapsedTimer clock;
    clock.start();
    kit::RunQueuedTasks();
    while (!AllShown(1, 12) && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    result.shownMs = clock.nsecsElapsed() / 1e6;
    RunFor(playMs);
    result.longestMs = app.longest;
    // The press, as the slot's handler does it.
    clock.restart();
    const ByteBuffer pressed = kit::Picture({kWindow, pressSlot});
    kit::SetPicture({kWindow, kPreview}, pressed);
    result.pressMs = clock.nsecsElapsed() / 1e6;
    while (Preview()->PictureSize().isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    result.previewMs = clock.nsecsElapsed() / 1e6;
    app.longest = 0;
    RunFor(500);
    result.longestMs = std::max(result.longestMs, app.longest);
    result.residentMiB = ResidentMiB();
    malloc_trim(0);
    result.trimmedMiB = result.residentMiB - ResidentMiB();
    return result;
}

void Print(const char* page, const PageResult& r) {
    std::printf("%s: longest UI stretch %.2f ms; all shown %.0f ms after the last was handed over; press %.2f ms, "
                "preview shown %.0f ms after it; resident %.1f MiB, malloc_trim then hands back %.2f MiB\n",
                page, r.longestMs, r.shownMs, r.pressMs, r.previewMs, r.residentMiB, r.trimmedMiB);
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
    // Eleven animations of its own beside the bomb: nothing decoded for the page before is shared.
    std::vector<ByteBuffer> bombPage{FrameBomb()};
    for (int n = 1; n < 12; ++n) bombPage.push_back(Animation(160, 20, 12 + n));
    std::vector<ByteBuffer> stills;
    for (int n = 0; n < 12; ++n) stills.push_back(LargeStill(5790, n));

    const PageResult plain = ShowPage(app, std::move(ordinary), 2, 3000);
    Print("ordinary page (12 x 160x160x20)", plain);
    const PageResult bomb = ShowPage(app, std::move(bombPage), 1, 3000);
    Print("bomb page (1,000,000 frames + 11 ordinary)", bomb);
    std::printf("bomb page resident over the ordinary page: %+.1f MiB\n", bomb.residentMiB - plain.residentMiB);
    const PageResult large = ShowPage(app, std::move(stills), 1, 1000);
    Print("twelve 5790x5790 stills", large);
    Row("picture_stretch_160x160x20_page", std::max(plain.longestMs, plain.pressMs) / 10, 1.0);
    Row("picture_stretch_bomb_page", bomb.longestMs / 50, 1.0);
    Row("picture_stretch_5790_stills", std::max(large.longestMs, large.pressMs) / 50, 1.0);
    Row("picture_bomb_press_preview", (bomb.shownMs + bomb.previewMs) / 1000, 1.0);
    Row("picture_bomb_resident_growth", (bomb.residentMiB - plain.residentMiB) / 100, 1.0);
    return 0;
}
