#pragma once
// The main window loaded in-process over a temporary data folder, its picture list and pictures served
// from a process of its own, and what a test needs to see the grid play: pages of named pictures, the
// frame a box shows, and a loop that keeps the window answering while it watches it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/window_ref.h"
#include "picture_server_process.h"
#include "ui_watch.h"

class PicturePageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static PictureServerProcess& Server() { return *server_; }
    static UiWatch& Watch() { return *watch_; }

    // Serves the picture as /name; the test keeps the bytes of those it puts with keep.
    static void Put(const std::string& name, const std::string& bytes, bool keep = true);
    static const ByteBuffer& Kept(const std::string& name);

    // Serves a list of the pictures named and has the program download it, which shows its page 1 (a
    // data answer's work); the grid holds none of the pictures until the page display writes them.
    static void StartPage(const std::vector<std::string>& names);
    // Whether the grid box of the slot holds exactly the kept bytes of the picture named.
    static bool SlotHolds(int slot, const std::string& name);
    // Pumps until slots first … 12 hold the pictures named (in slot order, beginning with slot `first`).
    static bool WaitForSlots(int first, const std::vector<std::string>& names);

    // What a picture box shows: the number of its animation's frame (0 for a still picture), and whether
    // it draws anything at all.
    static int ShownFrame(ControlRef box);
    static bool ShowsPicture(ControlRef box);

private:
    static inline std::unique_ptr<PictureServerProcess> server_;
    static inline std::unique_ptr<UiWatch> watch_;
    static inline std::string dataFolder_;
};
