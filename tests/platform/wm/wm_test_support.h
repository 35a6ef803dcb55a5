#pragma once
// Shared by the window manager's tests: the application, a recording window class, and helpers.
#include <QApplication>
#include <QImage>
#include <vector>

#include "platform/wm/wm.h"

namespace wmtest {

// Creates the application once per test program.
void EnsureApplication();
// Runs posted events, deferred deletions included.
void Drain();

struct Message {
    wm::HWND window;
    wm::UINT message;
    wm::WPARAM wParam;
    wm::LPARAM lParam;
    bool visibleInside;  // IsWindowVisible while the procedure ran

    friend bool operator==(const Message&, const Message&) = default;
};

// Every message that reaches RecordingProc, in order.
std::vector<Message>& Log();
// The messages of the listed kinds only.
std::vector<Message> Logged(std::initializer_list<wm::UINT> kinds);

// Records only.
void Record(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);
// Records, then passes everything on to DefWindowProcA.
wm::LRESULT RecordingProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam);

// Registers the recording class "WmTest.Recording" for the program's module.
const char* RecordingClass();
// A picture like a window shadow: a black band of the given width and alpha around a fully transparent
// inside, premultiplied.
QImage Band(int width, int height, int band, int alpha);

wm::HWND Create(std::uint32_t exStyle, std::uint32_t style, int x, int y, int width, int height,
                wm::HWND owner = 0);

}  // namespace wmtest
