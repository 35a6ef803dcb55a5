// Copying a 256 MB picture to the clipboard: a click on 按钮_复制到粘贴板 (the handler called as the click
// calls it), timed to the moment its message box shows, against the floor measured in the same run in a
// process of its own: the picture's bytes written to a new file beside the picture file and renamed over
// it, then read back into fresh memory; the work a copy cannot avoid (the picture file, and the
// clipboard's own copy of the picture). Rounds alternate; the medians are compared and the ratio printed
// last. The first copy of a process takes longer than those after it, as memory that has not served
// before comes slowly on some machines; the median passes over it as it does over the floor's first round. Beside it: the longest gap between the ticks of a 1 ms timer on the UI thread while a copy runs,
// and the resident memory 5 s after each copy against before the first (each copy takes the clipboard
// over from the one before).
//
//   clipboard_copy_bench                 the benchmark
//   clipboard_copy_bench --floor FILE N  the floor on N bytes, in ms, printed
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/clipboard_save.h"
#include "app/window_templates.h"
#include "list_page_harness.h"
#include "platform/form/message_box.h"
#include "platform/kit/control_properties.h"

namespace {

using benchkit::Clock;

constexpr std::size_t kPictureBytes = 256u << 20;
constexpr int kRounds = 9;
constexpr std::uintptr_t kHugePage = 2 << 20;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A GIF of one 1 × 1 frame made up to about the size by a comment.
ByteBuffer Picture(std::size_t size) {
    const std::uint8_t head[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                                 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x21, 0xFE};
    ByteBuffer bytes(head, head + sizeof head);
    bytes.reserve(size);
    while (bytes.size() + 256 + 2 <= size) {
        bytes.push_back(255);
        bytes.insert(bytes.end(), 255, 'c');
    }
    bytes.push_back(0);
    bytes.push_back(0x3B);
    return bytes;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The floor's work: the bytes written to a new file and renamed over `file`, then read back into memory
// that is neither cleared first nor filled in pages of 4 KB where huge ones are offered. The copy read
// before is let go only then, as the clipboard keeps its picture until the next has been read. In ms;
// negative when it fails.
double FloorRound(const ByteBuffer& bytes, const std::string& file, std::unique_ptr<std::uint8_t[]>& kept) {
    const std::string temporary = file + ".floor";
    const auto start = Clock::now();
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0 || !WriteAll(out, bytes.data(), bytes.size()) || close(out) != 0 ||
        std::rename(temporary.c_str(), file.c_str()) != 0)
        return -1;
    const int in = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const std::size_t size = bytes.size();
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
    const auto at = reinterpret_cast<std::uintptr_t>(copy.get());
    const std::uintptr_t first = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + size) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    std::size_t got = 0;
    for (ssize_t n; got < size && (n = read(in, copy.get() + got, size - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    close(in);
    const double ms = MsSince(start);
    kept = std::move(copy);
    return got == size ? ms : -1;
}

// In a process of its own: the floor's work done over and over, as copies follow one another, each
// finding the file and the clipboard's picture of the one before; the median of the rounds after the first.
int Floor(const std::string& file, std::size_t size) {
    const ByteBuffer bytes = Picture(size);
    std::unique_ptr<std::uint8_t[]> kept;
    std::vector<double> rounds;
    for (int i = 0; i < 4; ++i) {
        const double ms = FloorRound(bytes, file, kept);
        if (ms < 0) return 1;
        if (i > 0) rounds.push_back(ms);
    }
    std::printf("%.3f\n", benchkit::Median(rounds));
    return 0;
}

double FloorInOwnProcess(const std::string& file) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const std::string command = std::string("'") + self + "' --floor '" + file + "' " + std::to_string(kPictureBytes);
    FILE* child = popen(command.c_str(), "r");
    double ms = -1;
    if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1) ms = -1;
    if (child != nullptr) pclose(child);
    return ms;
}

long long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--floor") return Floor(argv[2], std::stoull(argv[3]));

    using namespace benchkit;
    Core& core = StartCore([](const peers::RecordedRequest&) {
        return peers::Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
    });
    kit::SetPicture(MainControl(kPreviewBox), Picture(kPictureBytes));
    RunFor(std::chrono::seconds(1));

    std::optional<Clock::time_point> boxShown;
    form::SetMessageBoxHook([&](const form::MessageBoxCall&) {
        boxShown = Clock::now();
        return form::IDOK;
    });
    // The UI thread's ticks while a copy runs: the longest gap between two.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    bool copying = false;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (copying) longestGap = std::max(longestGap, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    ticks.start(1);

    const std::string pictureFile = core.dataFolder + "/Quillmar/1.gif";
    std::vector<double> copies, floors;
    const long long before = ResidentKiB();
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(FloorInOwnProcess(pictureFile));
        RunFor(std::chrono::milliseconds(500));
        boxShown.reset();
        copying = true;
        sinceTick.restart();
        const auto clicked = Clock::now();
        OnCopyClick();
        copying = false;
        copies.push_back(boxShown ? std::chrono::duration<double, std::milli>(*boxShown - clicked).count() : -1);
        RunFor(std::chrono::seconds(5));
        std::printf("round %d: floor %.1f ms, copy's box after %.1f ms, resident 5 s after %+lld KiB\n", round + 1,
                    floors.back(), copies.back(), ResidentKiB() - before);
        std::fflush(stdout);
    }
    const double floor = Median(floors);
    const double copy = Median(copies);
    std::printf("floor (write the picture file, read it back; own process): %.1f ms\n", floor);
    std::printf("copy of %zu MB, click to message box:                    %.1f ms\n", kPictureBytes >> 20, copy);
    std::printf("longest gap between the UI thread's 1 ms ticks while copying: %.1f ms\n", longestGap);
    PrintRow("clipboard-copy-256mb", copy / floor, 1.5);
    Finish(core);
}
