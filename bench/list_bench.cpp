// A list download of 2,000 lines from a loopback list server, timed from the program's server sending its
// data answer to the rename that puts the last page file (167.txt) in place, against the ideal floor: the
// same list fetched by libcurl in-process plus exactly 2,000 x 1 ms, computed, not slept. Beside it, the
// same run measures 2,000 pauses taken as the program takes them (WaitWithEvents(1) on a worker thread)
// and 2,000 plain 1 ms sleeps of the system, which tell the system's wake-up latency apart from the
// download's own cost a line. Rounds alternate; the medians are compared, and the ratio to the ideal
// floor is printed last.
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/app_texts.h"
#include "app/wait_with_events.h"
#include "list_page_harness.h"

namespace {

constexpr int kLines = 2000;
constexpr char kLastPage[] = "167.txt";
constexpr int kRounds = 7;

}  // namespace

int main() {
    using namespace benchkit;
    std::string list;
    Core& core = StartCore([&list](const peers::RecordedRequest& r) {
        if (r.Target() == "/all.txt") return peers::Reply::Ok(list);
        return peers::Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
    });
    for (int i = 1; i <= kLines; ++i) list += core.web.Url("/gif/" + std::to_string(i) + ".gif") + "\r\n";
    const std::string listUrl = core.web.Url("/all.txt");

    // The last page file appears by a rename into the data folder.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, core.dataFolder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    Clock::time_point lastWritten{};
    bool written = false;
    QSocketNotifier notifier(watch, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const auto now = Clock::now();
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(watch, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && std::strcmp(event->name, kLastPage) == 0 && !written) {
                    written = true;
                    lastWritten = now;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    });

    const std::size_t afterRound = 12;  // the page display the download starts fetches page 1
    auto download = [&] {
        const std::size_t before = core.web.Requests().size();
        written = false;
        const auto start = Clock::now();
        core.server.Send(std::string(kDataAnswer));
        if (!RunUntil([&] { return written; }, std::chrono::seconds(60))) {
            std::fprintf(stderr, "the last page file was never written\n");
            std::exit(1);
        }
        const double seconds = std::chrono::duration<double>(lastWritten - start).count();
        // Lets the page display finish before the next round.
        RunUntil([&] { return core.web.Requests().size() >= before + 1 + afterRound; }, std::chrono::seconds(10));
        RunFor(std::chrono::milliseconds(20));
        return seconds;
    };
    // The fetch alone; the ideal floor adds the pauses as computed time.
    auto fetch = [&] {
        const auto start = Clock::now();
        const std::string body = CurlGet(listUrl);
        if (body.size() != list.size()) std::fprintf(stderr, "the floor's fetch came back short\n");
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The pauses alone, on a worker as the download takes them.
    auto pauses = [] {
        const auto start = Clock::now();
        std::thread([] {
            for (int i = 0; i < kLines; ++i) WaitWithEvents(1);
        }).join();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    // The system's own 1 ms sleeps, with the least timer slack, as a plain thread takes them.
    auto sleeps = [] {
        const auto start = Clock::now();
        std::thread([] {
            prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            for (int i = 0; i < kLines; ++i) {
                timespec ms{0, 1000000};
                while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ms, &ms) == EINTR) {
                }
            }
        }).join();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };

    download();  // warm-up
    fetch();
    pauses();
    std::vector<double> fetches, pauseRuns, sleepRuns, downloads;
    for (int round = 0; round < kRounds; ++round) {
        fetches.push_back(fetch());
        pauseRuns.push_back(pauses());
        sleepRuns.push_back(sleeps());
        downloads.push_back(download());
    }
    const double f = Median(fetches), p = Median(pauseRuns), s = Median(sleepRuns), d = Median(downloads);
    const double ideal = f + kLines * 1e-3;
    std::printf("ideal floor (libcurl fetch %.3f s + %d x 1 ms computed): %.3f s\n", f, kLines, ideal);
    std::printf("%d pauses as the program takes them: median %.3f s (%.1f us a pause beyond 1 ms)\n", kLines, p,
                (p - kLines * 1e-3) / kLines * 1e6);
    std::printf("%d plain 1 ms sleeps of the system (1 ns slack): median %.3f s (%.1f us a sleep beyond 1 ms)\n",
                kLines, s, (s - kLines * 1e-3) / kLines * 1e6);
    std::printf("list download, data answer -> last page file: median %.3f s\n", d);
    std::printf("  a line costs %.1f us beyond 1 ms; %.1f us beyond the program's own pause\n",
                (d - ideal) / kLines * 1e6, (d - f - p) / kLines * 1e6);
    std::printf("  against fetch + the program's own pauses: %.2f\n", d / (f + p));
    close(watch);
    PrintRow("list", d / ideal, 1.10);
    Finish(core);
}
