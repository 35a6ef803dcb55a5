// RenderShadow of the program's shadow (size 2) on a 1054 x 693 surface, around a real 1050 x 689 host,
// the layered update included, against a floor measured in the same run: zeroing a 32-bit surface of that
// size and copying it once. Rounds of render and floor alternate; each ratio is of the medians.
// Two rows: the same size every time, and a new size every time (a resize). The rows are printed last.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx_test_support.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"
#include "shadow/shadow_attach.h"
#include "shadow/shadow_render.h"
#include "test_windows.h"

namespace {

constexpr int kWidth = 1054;
constexpr int kHeight = 693;
constexpr int kRounds = 31;
constexpr int kPerRound = 20;

template <class Work>
double RoundMicroseconds(Work& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPerRound; ++i) work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / kPerRound;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

volatile std::uint8_t sink;

// The offscreen platform warns at every mask it cannot apply; the masks are still made.
void QuietMasks(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.contains(QLatin1String("window masks"))) std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The least a render must do: zero a 32-bit surface and copy it once into the picture the window keeps.
// The surface is zeroed in place rather than taken zeroed from the allocator, whose cost (reused memory or
// fresh pages) would depend on what else the process allocated and freed.
std::vector<std::uint32_t> surface(std::size_t{kWidth} * kHeight);
std::vector<std::uint32_t> windowPicture(std::size_t{kWidth} * kHeight);

void Floor() {
    const std::size_t bytes = surface.size() * sizeof(std::uint32_t);
    std::memset(surface.data(), 0, bytes);
    asm volatile("" : : "r"(surface.data()) : "memory");
    std::memcpy(windowPicture.data(), surface.data(), bytes);
    sink = static_cast<std::uint8_t>(windowPicture[surface.size() / 2]);
}

struct Row {
    double floor, work;
};

// Alternates rounds of work and floor and takes the median of each.
template <class Work>
Row Measure(Work work) {
    auto floor = [] { Floor(); };
    std::vector<double> floors, works;
    for (int r = 0; r < kRounds; ++r) {
        works.push_back(RoundMicroseconds(work));
        floors.push_back(RoundMicroseconds(floor));
    }
    return {Median(floors), Median(works)};
}

void PrintRow(const char* name, const Row& row, double goal) {
    const double ratio = row.work / row.floor;
    std::printf("row %s %.2f ≤%.1f %s\n", name, ratio, goal, ratio <= goal ? "met" : "short");
}

}  // namespace

int main() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietMasks);
    gfxtest::EnsureApplication();
    StartGdiplus();
    ShadowArtSmall = new StreamImage;
    ShadowArtLarge = new StreamImage;
    const wm::HWND host = shadowtest::CreateHost(100, 100, kWidth - 4, kHeight - 4, true);
    if (SetWindowShadow(host, std::nullopt, 2) != 1) {
        std::fprintf(stderr, "cannot attach the shadow\n");
        return 1;
    }
    gfxtest::ProcessEvents();

    for (int i = 0; i < 5; ++i) {
        Floor();
        RenderShadow(host, kWidth, kHeight);
    }
    const Row same = Measure([&] { RenderShadow(host, kWidth, kHeight); });
    // Every render at a new size, so the window also takes a new picture and mask.
    int step = 0;
    const Row resized = Measure([&] { RenderShadow(host, kWidth - (step++ & 1), kHeight); });
    gfxtest::ProcessEvents();

    std::printf("floor (zeroed %dx%d surface + one copy): %.1f us\n", kWidth, kHeight, same.floor);
    std::printf("RenderShadow size 2, %dx%d, layered update included: %.1f us, ratio %.2f\n", kWidth, kHeight,
                same.work, same.work / same.floor);
    std::printf("floor beside the resizes: %.1f us\n", resized.floor);
    std::printf("the same with a new size each time: %.1f us, ratio %.2f\n", resized.work,
                resized.work / resized.floor);
    std::fflush(stdout);
    PrintRow("shadow", same, 1.5);
    PrintRow("shadow-resize", resized, 2.0);
    return 0;
}
