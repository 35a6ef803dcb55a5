// On a real display: a host with the program's shadow over a light window, captured to the output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "gfx_test_support.h"
#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_attach.h"
#include "test_windows.h"

using namespace shadowtest;

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        gfxtest::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

int Brightness(const gfx::probe::Picture& p, int x, int y) { return p.Red(x, y) + p.Green(x, y) + p.Blue(x, y); }

}  // namespace

TEST(ShadowScreenshot, BandShowsAroundTheHost) {
    StartGdiplus();
    const wm::HWND background = CreateHost(0, 0, 640, 480, true);
    Settle();
    const wm::HWND host = CreateHost(170, 140, 300, 200, false);
    ASSERT_EQ(SetWindowShadow(host, std::nullopt, 2), 1);
    wm::ShowWindow(host, wm::SW_SHOW);
    Settle();

    const std::filesystem::path folder = std::filesystem::current_path() / "shadow_screenshot_output";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "shadow_size2.png").string();
    ASSERT_TRUE(gfxtest::SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    const ByteBuffer bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const gfx::probe::Picture shot = gfx::probe::DecodeStraight(bytes);
    ASSERT_GE(shot.width, 640);
    ASSERT_GE(shot.height, 480);

    // The band is darker than the light window on both sides of it.
    const int light = Brightness(shot, 100, 240);
    EXPECT_GT(light, 3 * 180) << "the background window is light";
    for (int x : {168, 169}) EXPECT_LT(Brightness(shot, x, 240), light) << x;
    for (int x : {470, 471}) EXPECT_LT(Brightness(shot, x, 240), light) << x;
    for (int y : {138, 139, 340, 341}) EXPECT_LT(Brightness(shot, 320, y), light) << y;
    // Beyond the band the background shows unchanged.
    EXPECT_EQ(Brightness(shot, 165, 240), light);

    wm::DestroyWindow(host);
    wm::DestroyWindow(background);
    gfxtest::ProcessEvents();
}
