// Cost of handing a 1054 × 693 shadow picture to a layered window (comparison, mask, repaint request), as a
// ratio to the floor measured in the same run: allocating a zeroed 32-bit surface of that size and
// copying it once. Prints the ratios, the changed picture's last.
#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/wm/wm.h"
#include "platform/wm/wm_qt.h"

namespace {

// The host window is 4 pixels smaller each way and the shadow is placed 2 pixels above and left of
// it, so the shadow shows a 2-pixel margin on every side.
constexpr int kWidth = 1054;
constexpr int kHeight = 693;
// Samples per measurement; with 200 the median taken is the element at index 100, the upper of the
// two middle values.
constexpr int kRounds = 200;

// Draws band nested 1-pixel rounded outlines from the edge inwards, the i-th with alpha alpha * i
// (band 2, alpha 50: outer 50, inner 100); alpha * band must stay within 0..255.
QImage Shadow(int band, int alpha) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 1; i <= band; ++i) {
        painter.setPen(QPen(QColor(0, 0, 0, alpha * i), 1.0));
        painter.drawRoundedRect(QRectF(i - 0.5, i - 0.5, kWidth - 2 * i + 1, kHeight - 2 * i + 1), 4, 4);
    }
    return image;
}

template <typename Work>
double MedianMicroseconds(Work work) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work(i);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Partitions rather than sorts, which is enough to place the one element read.
    std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
    return times[kRounds / 2];
}

// Leaves every message to the default handling.
wm::LRESULT Proc(wm::HWND w, wm::UINT m, wm::WPARAM wp, wm::LPARAM lp) { return wm::DefWindowProcA(w, m, wp, lp); }

}  // namespace

int main(int argc, char** argv) {
    // Keeps a platform the caller chose; otherwise offscreen, so the benchmark runs without a
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    wm::WNDCLASSEXA wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = wm::GetModuleHandleA(nullptr);
    wc.lpszClassName = "Bench.Layered";
    wm::RegisterClassExA(&wc);
    const wm::HWND host = wm::CreateWindowExA(0, "Bench.Layered", nullptr, wm::WS_POPUP | wm::WS_VISIBLE, 100, 100,
                                              kWidth - 4, kHeight - 4, 0, 0, wc.hInstance, nullptr);
    // Layered, passes input through, never activates, disabled, and owned by host.
    const wm::HWND shadow = wm::CreateWindowExA(
        wm::WS_EX_LAYERED | wm::WS_EX_TRANSPARENT | wm::WS_EX_NOACTIVATE, "Bench.Layered", nullptr,
        wm::WS_POPUP | wm::WS_VISIBLE | wm::WS_DISABLED, 98, 98, kWidth, kHeight, host, 0, wc.hInstance, nullptr);

    // The two pictures differ only in alpha, so the alternating run hands over different content
    // each call while the repeated run sends the same one.
    const QImage pictures[2] = {Shadow(2, 50), Shadow(2, 60)};
    const std::size_t bytes = std::size_t(kWidth) * kHeight * 4;

    const double floor = MedianMicroseconds([&](int) {
        std::vector<std::uint8_t> surface(bytes);
        std::vector<std::uint8_t> copy(surface);
        // The empty asm with a memory clobber keeps the compiler from dropping the copy as unused.
        asm volatile("" : : "r"(copy.data()) : "memory");
    });
    const double same = MedianMicroseconds([&](int) { wm::SetLayeredImage(shadow, pictures[0]); });
    const double changed = MedianMicroseconds([&](int i) { wm::SetLayeredImage(shadow, pictures[i % 2]); });
    // Lets the repaint requests queued during the timed runs be handled, outside any measurement.
    app.processEvents();

    std::printf("floor (allocate and copy one surface): %.1f us\n", floor);
    std::printf("same picture again:                     %.1f us, ratio %.2f\n", same, same / floor);
    std::printf("changed picture:                        %.1f us, ratio %.2f\n", changed, changed / floor);
    wm::DestroyWindow(host);
    return 0;
}
