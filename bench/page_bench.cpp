// A page change with animated pictures: a click on 按钮_下一页 (press and release on the button), timed to
// the moment the last of the twelve grid boxes has drawn its picture, against the ideal floor measured in
// the same run: libcurl in-process fetching the same twelve pictures one after another (HTTP/1.0, a
// connection each) plus exactly 12 x 1 ms, computed, not slept. Two kinds of page: twelve 160 x 160 GIFs
// of 20 frames, and twelve of 480 x 270 with 60 frames. Rounds alternate; the medians are compared, and a
// row with the ratio is printed for each kind. Separate rounds then watch the UI thread with a 1 ms timer
// and report the longest gap between its ticks from the click until the page is drawn.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "animated_gif.h"
#include "app/app_globals.h"
#include "app/window_templates.h"
#include "list_page_harness.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/picture_box.h"

namespace {

struct Kind {
    const char* row;
    int width, height, frames;
    int rounds;
};

constexpr Kind kKinds[] = {
    {"page-160x160x20", 160, 160, 20, 41},
    {"page-480x270x60", 480, 270, 60, 11},
};
constexpr int kStallRounds = 5;

// CPU time of the whole process (the in-process peers included), in ms.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Click(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
}

// Notes when each grid box paints while it shows a picture drawn in the expected rectangle.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const std::array<QWidget*, 12>& boxes) : boxes_(boxes) {
        for (QWidget* box : boxes_) box->installEventFilter(this);
    }
    void Arm(QRect expected) {
        expected_ = expected;
        drawn_.fill(false);
        count_ = 0;
    }
    bool AllDrawn() const { return count_ == 12; }
    benchkit::Clock::time_point LastDrawn() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        for (int i = 0; i < 12; ++i) {
            if (watched != boxes_[i] || drawn_[i]) continue;
            if (static_cast<kit::PictureBox*>(boxes_[i])->ShownRect() != expected_) continue;
            drawn_[i] = true;
            ++count_;
            last_ = benchkit::Clock::now();
        }
        return false;
    }

private:
    std::array<QWidget*, 12> boxes_;
    std::array<bool, 12> drawn_{};
    int count_ = 0;
    QRect expected_;
    benchkit::Clock::time_point last_{};
};

// The longest gap between the ticks of a 1 ms timer on the UI thread while it runs.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
            clock_.restart();
        });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        timer_.start(1);
    }
    double Stop() {
        longest_ = std::max(longest_, clock_.nsecsElapsed() / 1e6);
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace benchkit;
    // An argument names the one kind to run (a row name), for profiling.
    const std::string only = argc > 1 ? argv[1] : "";
    // Served at /<row>/<i>.gif.
    std::map<std::string, std::string> pictures;
    auto path = [](const Kind& kind, int i) { return std::string("/") + kind.row + "/" + std::to_string(i) + ".gif"; };
    for (const Kind& kind : kKinds)
        for (int i = 1; i <= 12; ++i) pictures[path(kind, i)] = AnimatedGif(kind.width, kind.height, kind.frames, i);
    Core& core = StartCore([&pictures](const peers::RecordedRequest& r) {
        const auto found = pictures.find(r.Target());
        if (found != pictures.end()) return peers::Reply::Ok(found->second);
        return peers::Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
    });
    QWidget* next = kit::FindControl(MainControl(kNextPageButton));
    std::array<QWidget*, 12> boxes{};
    for (int i = 0; i < 12; ++i) boxes[i] = kit::FindControl(MainControl(SlotControl(i + 1)));
    PaintWatch watch(boxes);
    StallProbe probe;
    PageCount = 1000;

    for (const Kind& kind : kKinds) {
        if (!only.empty() && only != kind.row) continue;
        std::vector<std::string> urls;
        std::string page;
        for (int i = 1; i <= 12; ++i) {
            urls.push_back(core.web.Url(path(kind, i)));
            page += urls.back() + "\r\n";
        }
        std::ofstream(core.dataFolder + "/2.txt", std::ios::binary | std::ios::trunc) << page;
        const std::size_t lastSize = pictures[path(kind, 12)].size();
        QRect expected;  // where a picture of this kind is drawn, learnt in the first change

        std::vector<double> changeCpu, floorCpu;
        auto change = [&](bool watchStalls) {
            CurrentPage = 1;
            kit::SetButtonDisabled(MainControl(kNextPageButton), false);
            for (int i = 1; i <= 12; ++i) kit::SetPicture(MainControl(SlotControl(i)), ByteBuffer());
            RunFor(std::chrono::milliseconds(20));
            watch.Arm(expected);
            const std::size_t before = core.web.Requests().size();
            if (watchStalls) probe.Start();
            const double cpu = ProcessCpuMs();
            const auto start = Clock::now();
            Click(next);
            const bool drawn = RunUntil([&] {
                if (!expected.isEmpty()) return watch.AllDrawn();
                // Learning: the last box holds its picture.
                return kit::Picture(MainControl(SlotControl(12))).size() == lastSize;
            }, std::chrono::seconds(60));
            const double stall = watchStalls ? probe.Stop() : 0;
            changeCpu.push_back(ProcessCpuMs() - cpu);
            if (!drawn || core.web.Requests().size() != before + 12) {
                std::fprintf(stderr, "the page change did not draw the twelve pictures\n");
                std::exit(1);
            }
            if (expected.isEmpty()) {
                RunFor(std::chrono::milliseconds(200));
                expected = static_cast<kit::PictureBox*>(boxes[11])->ShownRect();
                if (expected.isEmpty()) {
                    std::fprintf(stderr, "the pictures do not decode\n");
                    std::exit(1);
                }
            }
            const double ms = std::chrono::duration<double, std::milli>(watch.LastDrawn() - start).count();
            RunFor(std::chrono::milliseconds(5));  // the display's last pause and end
            return watchStalls ? stall : ms;
        };
        auto fetches = [&] {
            // Measured quiet: no picture plays or decodes meanwhile.
            for (int i = 1; i <= 12; ++i) kit::SetPicture(MainControl(SlotControl(i)), ByteBuffer());
            RunFor(std::chrono::milliseconds(20));
            const double cpu = ProcessCpuMs();
            const auto start = Clock::now();
            for (const std::string& url : urls)
                if (CurlGet(url).empty()) std::fprintf(stderr, "the floor's fetch came back empty\n");
            floorCpu.push_back(ProcessCpuMs() - cpu);
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };

        change(false);  // learns where the pictures are drawn
        for (int i = 0; i < 2; ++i) {
            change(false);
            fetches();
        }
        std::vector<double> floors, changes, stalls;
        for (int round = 0; round < kind.rounds; ++round) {
            floors.push_back(fetches() + 12 * 1.0);
            changes.push_back(change(false));
        }
        for (int round = 0; round < kStallRounds; ++round) stalls.push_back(change(true));
        const double f = Median(floors), c = Median(changes);
        std::printf("%s: %zu bytes a picture\n", kind.row, lastSize);
        std::printf("  ideal floor (libcurl, 12 pictures one after another + 12 x 1 ms computed): median %.2f ms\n", f);
        std::printf("  page change, click -> all twelve drawn: median %.2f ms\n", c);
        std::printf("  longest UI-thread stall during a page change (gap between ticks of a 1 ms timer): %.1f ms"
                    " (median of %d changes' longest: %.1f ms)\n",
                    *std::max_element(stalls.begin(), stalls.end()), kStallRounds, Median(stalls));
        std::printf("  CPU time of the process until drawn: median %.0f ms a change, %.0f ms the floor's fetches\n",
                    Median(changeCpu), Median(floorCpu));
        PrintRow(kind.row, c / f, 1.25);
    }
    Finish(core);
}
