// RenderShadow of the program's shadow (size 2) on a 1054 x 693 surface, around a real 1050 x 689 host,
// the layered update included, against a floor measured in the same run: allocating a zeroed 32-bit surface
// of that size and copying it once. Prints the ratio last.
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
constexpr int kRounds = 15;
constexpr int kPerRound = 40;

template <class Work>
double MedianMicroseconds(Work work) {
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerRound; ++i) work();
        const auto end = std::chrono::steady_clock::now();
        rounds.push_back(std::chrono::duration<double, std::micro>(end - start).count() / kPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

volatile std::uint8_t sink;

// The least a render must do: take a zeroed 32-bit surface and copy it once into the picture the window
// keeps. The surface comes zeroed from the allocator, as a fresh device-independent bitmap does.
std::vector<std::uint32_t> windowPicture(std::size_t{kWidth} * kHeight);

void Floor() {
    const std::size_t pixels = windowPicture.size();
    auto* surface = static_cast<std::uint32_t*>(std::calloc(pixels, sizeof(std::uint32_t)));
    std::memcpy(windowPicture.data(), surface, pixels * sizeof(std::uint32_t));
    sink = static_cast<std::uint8_t>(windowPicture[pixels / 2]);
    std::free(surface);
}

}  // namespace

int main() {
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

    // Warm both up, then alternate so that both see the same machine.
    for (int i = 0; i < 5; ++i) {
        Floor();
        RenderShadow(host, kWidth, kHeight);
    }
    double floor = 0, render = 0;
    for (int pass = 0; pass < 3; ++pass) {
        floor += MedianMicroseconds(Floor);
        render += MedianMicroseconds([&] { RenderShadow(host, kWidth, kHeight); });
    }
    floor /= 3;
    render /= 3;
    // For comparison: every render at a new size, so the window also takes a new picture and mask.
    int step = 0;
    const double resized = MedianMicroseconds([&] { RenderShadow(host, kWidth - (step++ & 1), kHeight); });
    std::printf("floor (zeroed %dx%d surface + one copy): %.1f us\n", kWidth, kHeight, floor);
    std::printf("RenderShadow size 2, %dx%d, layered update included: %.1f us\n", kWidth, kHeight, render);
    std::printf("the same with a new size each time: %.1f us (ratio %.2f)\n", resized, resized / floor);
    std::printf("ratio %.2f\n", render / floor);
    return 0;
}
