/*
 * Supports the window manager tests. It creates one QApplication on demand and registers a window
 * class whose procedure appends every message to a process-wide log, then hands the message to
 * DefWindowProcA. It also creates windows of that class. Create calls EnsureApplication before
 * making a window, and RecordingClass registers the class on its first call only. Tests read the
 * shared log through Log, or filter it by message kind with Logged. Drain runs pending events so
 * that deferred deletions complete. Band builds a premultiplied picture of a black frame around a
 * transparent inside.
 */
#include "wm_test_support.h"

#include <QCoreApplication>
#include <QPainter>

namespace wmtest {

void EnsureApplication() {
    if (!QCoreApplication::instance()) {
        // These are static because QApplication keeps references to argc and argv, which must stay
        // valid after this function returns.
        static int argc = 1;
        static char name[] = "wm_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

void Drain() {
    // Three rounds let events and deletions posted while earlier ones were handled also run.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

std::vector<Message>& Log() {
    static std::vector<Message> log;
    return log;
}

// The log's order is kept. A message that matches a kind listed twice is copied twice.
std::vector<Message> Logged(std::initializer_list<wm::UINT> kinds) {
    std::vector<Message> out;
    for (const Message& m : Log()) {
        for (wm::UINT kind : kinds) {
            if (m.message == kind) {
                out.push_back(m);
            }
        }
    }
    return out;
}

void Record(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam) {
    // Visibility is read while the message is being handled, so a test sees the window's state at
    // that moment.
    Log().push_back({window, message, wParam, lParam, wm::IsWindowVisible(window) != 0});
}

wm::LRESULT RecordingProc(wm::HWND window, wm::UINT message, wm::WPARAM wParam, wm::LPARAM lParam) {
    Record(window, message, wParam, lParam);
    return wm::DefWindowProcA(window, message, wParam, lParam);
}

const char* RecordingClass() {
    // The lambda runs on the first call only, so later calls return the name without registering
    // again.
    static const char* name = [] {
        wm::WNDCLASSEXA wc;
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = wm::GetModuleHandleA(nullptr);
        wc.lpszClassName = "WmTest.Recording";
        wm::RegisterClassExA(&wc);
        return "WmTest.Recording";
    }();
    return name;
}

wm::HWND Create(std::uint32_t exStyle, std::uint32_t style, int x, int y, int width, int height, wm::HWND owner) {
    EnsureApplication();
    return wm::CreateWindowExA(exStyle, RecordingClass(), nullptr, style, x, y, width, height, owner, 0,
                               wm::GetModuleHandleA(nullptr), nullptr);
}

QImage Band(int width, int height, int band, int alpha) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, width, height, QColor(0, 0, 0, alpha));
    // With CompositionMode_Source, the transparent fill replaces the black instead of blending
    // over it. Band(10, 10, 2, 128) therefore has alpha 128 in the outer two pixels and alpha 0 in
    // the 6x6 inside.
    painter.fillRect(band, band, width - 2 * band, height - 2 * band, Qt::transparent);
    return image;
}

}  // namespace wmtest
