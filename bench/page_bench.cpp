// A page change with animated pictures: a click on 按钮_下一页 (press and release on the button), timed to
// the moment the last of the twelve grid boxes has drawn its picture, against its floor: libcurl alone, in a
// process of its own (page_floor) with the heap the program has, fetching the same twelve pictures one
// after another over a new connection each and reading them in pieces as large as the program's, plus the
// 11 pauses of 1 ms that come before the twelfth picture is handed over, computed, not slept. Beside it,
// libcurl as it reads by default. All start with nothing of the program playing or decoding. Two kinds
// of page: twelve 160 x 160 GIFs of 20 frames, and twelve of 480 x 270 with 60 frames. Rounds alternate
// floors and change; a round's ratio is its change over its floor. The spread of the rounds and the median
// ratio are printed, and a row for each kind. Separate rounds then watch the UI thread with a 1 ms timer
// and report the longest gap between its ticks from the click until the page is drawn. The 480 x 270 page
// is also changed, round for round, in a process of its own that runs without the process heap policy:
// its change over this process's is printed as a row of its own (goal 1.5).
//   page_bench [row] [--heap-policy=off]
// A row name runs that kind alone (for profiling); --heap-policy=off leaves the heap as the system sets it
// and changes the 480 x 270 page each time a line "change" comes on the standard input, answering with its
// time in ms once it is idle again.

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "animated_gif.h"
#include "app/app_globals.h"
#include "app/window_templates.h"
#include "list_page_harness.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/inet/http_transfer.h"
#include "platform/kit/picture_box.h"

namespace {

struct Kind {
    const char* row;
    int width, height, frames;
    int rounds;
    double goal;
};

constexpr Kind kKinds[] = {
    {"page-160x160x20", 160, 160, 20, 41, 1.20},
    {"page-480x270x60", 480, 270, 60, 15, 1.25},
};
constexpr int kStallRounds = 5;
// The pauses of 1 ms that come before the twelfth picture is handed over.
constexpr double kPausesMs = 11 * 1.0;

// Set by --heap-policy=off: the process heap's policy (its mallopt calls) is not applied.
bool heapPolicyOff = false;

}  // namespace

// The program sets its heap policy through mallopt; page_bench links with --wrap=mallopt.
extern "C" int __real_mallopt(int parameter, int value);
extern "C" int __wrap_mallopt(int parameter, int value) {
    return heapPolicyOff ? 1 : __real_mallopt(parameter, value);
}

namespace {

// CPU time of the whole process (the in-process peers included), in ms.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the event loop until the process has been idle for a while (no decoding, no playing): less than
// 0.5 ms of CPU time in 10 ms, or at most two seconds.
void RunUntilQuiet() {
    for (int i = 0; i < 200; ++i) {
        const double before = ProcessCpuMs();
        benchkit::RunFor(std::chrono::milliseconds(10));
        if (ProcessCpuMs() - before < 0.5) return;
    }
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

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// A program in a process of its own, spoken to line by line over its standard input and output.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        std::vector<char*> args;  // made before the fork: the child may not allocate
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) Fail("no pipes for a child process");
        pid_ = ::fork();
        if (pid_ < 0) Fail("no child process");
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            ::execv(args[0], args.data());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = ::fdopen(in[1], "w");
        output_ = ::fdopen(out[0], "r");
    }
    ~Child() {
        std::fclose(input_);
        std::fclose(output_);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Say(const std::string& line) {
        std::fputs((line + "\n").c_str(), input_);
        std::fflush(input_);
    }
    // The next line it writes, without its end; false once it has ended.
    bool Hear(std::string* line) {
        char buffer[4096];
        if (!std::fgets(buffer, sizeof buffer, output_)) return false;
        *line = buffer;
        if (!line->empty() && line->back() == '\n') line->pop_back();
        return true;
    }

private:
    pid_t pid_ = -1;
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
};

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const std::size_t low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace benchkit;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--heap-policy=off") == 0) heapPolicyOff = true;
        else only = argv[i];
    }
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
    // The floor reads as the program does, in pieces of inet::kBodyReadSize, in a process with the heap the
    // program has; beside it, libcurl as it reads by default in a process as the system sets it up.
    std::unique_ptr<Child> floor, plainFloor;
    if (!heapPolicyOff) {
        floor = std::make_unique<Child>(std::vector<std::string>{PAGE_FLOOR, "--heap-policy"});
        plainFloor = std::make_unique<Child>(std::vector<std::string>{PAGE_FLOOR});
    }
    QWidget* next = kit::FindControl(MainControl(kNextPageButton));
    std::array<QWidget*, 12> boxes{};
    for (int i = 0; i < 12; ++i) boxes[i] = kit::FindControl(MainControl(SlotControl(i + 1)));
    PaintWatch watch(boxes);
    StallProbe probe;
    PageCount = 1000;
    const auto clearGrid = [] {
        for (int i = 1; i <= 12; ++i) kit::SetPicture(MainControl(SlotControl(i)), ByteBuffer());
    };

    for (const Kind& kind : kKinds) {
        if (!only.empty() && only != kind.row) continue;
        std::string page, urls;
        for (int i = 1; i <= 12; ++i) {
            const std::string url = core.web.Url(path(kind, i));
            page += url + "\r\n";
            urls += url + " ";
        }
        std::ofstream(core.dataFolder + "/2.txt", std::ios::binary | std::ios::trunc) << page;
        const std::size_t lastSize = pictures[path(kind, 12)].size();
        QRect expected;  // where a picture of this kind is drawn, learnt in the first change

        std::vector<double> changeCpu;
        auto change = [&](bool watchStalls) {
            CurrentPage = 1;
            kit::SetButtonDisabled(MainControl(kNextPageButton), false);
            clearGrid();
            RunUntilQuiet();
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
            if (!drawn || core.web.Requests().size() != before + 12)
                Fail("the page change did not draw the twelve pictures");
            if (expected.isEmpty()) {
                RunFor(std::chrono::milliseconds(200));
                expected = static_cast<kit::PictureBox*>(boxes[11])->ShownRect();
                if (expected.isEmpty()) Fail("the pictures do not decode");
            }
            const double ms = std::chrono::duration<double, std::milli>(watch.LastDrawn() - start).count();
            RunFor(std::chrono::milliseconds(5));  // the display's last pause and end
            return watchStalls ? stall : ms;
        };
        // plain: libcurl as it reads by default, rather than the floor.
        auto fetches = [&](bool plain) {
            // Measured quiet: no picture plays or decodes meanwhile.
            clearGrid();
            RunUntilQuiet();
            Child& process = plain ? *plainFloor : *floor;
            process.Say((plain ? std::string() : "read=" + std::to_string(inet::kBodyReadSize) + " ") + urls);
            std::string answer;
            if (!process.Hear(&answer)) Fail("the floor's process ended");
            const double ms = std::atof(answer.c_str());
            if (ms <= 0) Fail("the floor's fetch came back empty");
            return ms + kPausesMs;
        };

        change(false);  // learns where the pictures are drawn
        if (heapPolicyOff) {
            // Changes on request, each measured from a quiet start and answered once quiet again.
            for (std::string line; std::getline(std::cin, line) && line == "change";) {
                const double ms = change(false);
                clearGrid();
                RunUntilQuiet();
                std::printf("%.3f\n", ms);
                std::fflush(stdout);
            }
            Finish(core);
        }
        // The same page without the heap policy, in a process of its own, round for round with this one's.
        std::unique_ptr<Child> withoutPolicy;
        if (&kind == &kKinds[1]) withoutPolicy = std::make_unique<Child>(std::vector<std::string>{"/proc/self/exe", kind.row, "--heap-policy=off"});
        auto changeWithoutPolicy = [&] {
            clearGrid();
            RunUntilQuiet();
            withoutPolicy->Say("change");
            std::string answer;
            if (!withoutPolicy->Hear(&answer)) Fail("the process without the heap policy ended");
            return std::atof(answer.c_str());
        };
        for (int i = 0; i < 2; ++i) {
            change(false);
            fetches(false);
            fetches(true);
            if (withoutPolicy) changeWithoutPolicy();
        }
        // Each round: the floor, libcurl as it reads by default, the change, and the change without the heap
        // policy where it is measured.
        std::vector<double> floors, plainFloors, changes, ratios, plainRatios, stalls, unpolicied, policyRatios;
        for (int round = 0; round < kind.rounds; ++round) {
            floors.push_back(fetches(false));
            plainFloors.push_back(fetches(true));
            changes.push_back(change(false));
            ratios.push_back(changes.back() / floors.back());
            plainRatios.push_back(changes.back() / plainFloors.back());
            if (withoutPolicy) {
                unpolicied.push_back(changeWithoutPolicy());
                policyRatios.push_back(unpolicied.back() / changes.back());
            }
        }
        withoutPolicy.reset();
        for (int round = 0; round < kStallRounds; ++round) stalls.push_back(change(true));
        const auto spread = [](const std::vector<double>& v) {
            char text[96];
            std::snprintf(text, sizeof text, "min %.2f, quartiles %.2f %.2f %.2f, max %.2f", Quantile(v, 0),
                          Quantile(v, 0.25), Quantile(v, 0.5), Quantile(v, 0.75), Quantile(v, 1));
            return std::string(text);
        };
        std::printf("%s: %zu bytes a picture\n", kind.row, lastSize);
        std::printf("  floor: libcurl alone in a process of its own (the program's heap policy), 12 pictures one"
                    " after another in pieces of up to %zu KiB as the program reads them, + 11 x 1 ms computed:"
                    " median %.2f ms\n",
                    inet::kBodyReadSize >> 10, Median(floors));
        std::printf("  libcurl as it reads by default (16 KiB pieces, the system's heap), + 11 x 1 ms:"
                    " median %.2f ms\n", Median(plainFloors));
        std::printf("  page change, click -> all twelve drawn: median %.2f ms\n", Median(changes));
        std::printf("  each round's change over its floor, %zu rounds: %s\n", ratios.size(), spread(ratios).c_str());
        std::printf("  each round's change over libcurl's defaults: %s\n", spread(plainRatios).c_str());
        std::printf("  longest UI-thread stall during a page change (gap between ticks of a 1 ms timer): %.1f ms"
                    " (median of %d changes' longest: %.1f ms)\n",
                    *std::max_element(stalls.begin(), stalls.end()), kStallRounds, Median(stalls));
        std::printf("  CPU time of the process until drawn: median %.0f ms a change\n", Median(changeCpu));
        PrintRow(kind.row, Median(ratios), kind.goal);
        if (!unpolicied.empty()) {
            std::printf("%s without the process heap policy (the system's heap), in a process of its own:\n"
                        "  page change: median %.2f ms; each round's change over the change with the policy: %s\n",
                        kind.row, Median(unpolicied), spread(policyRatios).c_str());
            PrintRow((std::string(kind.row) + "-heap-policy-off").c_str(), Median(unpolicied) / Median(changes),
                     1.5);
        }
    }
    Finish(core);
}
