// A page change: a click on 按钮_下一页 (press and release on the button), timed to the moment the twelfth
// grid box holds its picture, against a floor measured in the same run: libcurl in-process fetching the
// same twelve pictures one after another (HTTP/1.0, a connection each) with a 1 ms pause after each.
// Rounds alternate; the medians are compared, and the ratio is printed last.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/app_globals.h"
#include "app/window_templates.h"
#include "list_page_harness.h"
#include "platform/kit/control_properties.h"
#include "platform/kit/control_registry.h"
#include "platform/kit/kit_probe.h"

namespace {

constexpr int kRounds = 41;

void Click(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
}

}  // namespace

int main() {
    using namespace benchkit;
    std::map<std::string, std::string> pictures;
    for (int i = 1; i <= 12; ++i) pictures["/gif/" + std::to_string(i) + ".gif"] = SmallGif(160, 120, i);
    Core& core = StartCore([&pictures](const peers::RecordedRequest& r) {
        const auto found = pictures.find(r.Target());
        if (found != pictures.end()) return peers::Reply::Ok(found->second);
        return peers::Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
    });
    std::vector<std::string> urls;
    std::string page;
    for (int i = 1; i <= 12; ++i) {
        urls.push_back(core.web.Url("/gif/" + std::to_string(i) + ".gif"));
        page += urls.back() + "\r\n";
    }
    std::ofstream(core.dataFolder + "/2.txt", std::ios::binary) << page;
    const std::string twelfth = pictures["/gif/12.gif"];
    const ByteBuffer lastPicture(twelfth.begin(), twelfth.end());
    const ControlRef lastSlot = MainControl(SlotControl(12));
    QWidget* next = kit::FindControl(MainControl(kNextPageButton));
    PageCount = 1000;

    auto change = [&] {
        CurrentPage = 1;
        kit::SetButtonDisabled(MainControl(kNextPageButton), false);
        kit::SetPicture(lastSlot, ByteBuffer());
        RunFor(std::chrono::milliseconds(5));
        const std::size_t before = core.web.Requests().size();
        Clock::time_point shown{};
        const auto start = Clock::now();
        Click(next);
        const bool done = RunUntil([&] {
            if (kit::Picture(lastSlot) != lastPicture) return false;
            shown = Clock::now();
            return true;
        });
        if (!done || core.web.Requests().size() != before + 12) {
            std::fprintf(stderr, "the page change did not show the twelve pictures\n");
            std::exit(1);
        }
        RunFor(std::chrono::milliseconds(5));  // the display's last pause and end
        return std::chrono::duration<double, std::milli>(shown - start).count();
    };
    auto floor = [&] {
        const auto start = Clock::now();
        for (const std::string& url : urls) {
            if (CurlGet(url).empty()) std::fprintf(stderr, "the floor's fetch came back empty\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };

    for (int i = 0; i < 3; ++i) {
        change();
        floor();
    }
    if (kit::probe::ShownRect(lastSlot).width != 160) std::fprintf(stderr, "the pictures do not decode\n");
    std::vector<double> floors, changes;
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(floor());
        changes.push_back(change());
    }
    const double f = Median(floors), c = Median(changes);
    std::printf("floor (libcurl, 12 pictures one after another + 12 x 1 ms): median %.2f ms\n", f);
    std::printf("page change, click -> twelfth picture set: median %.2f ms\n", c);
    PrintRow("page", c / f, 1.25);
    Finish(core);
}
