/*
 * Tests the timer module's waitable timers and its wait that can also wake for events. A negative
 * due time counts from now, as RelativeMs builds it, and must never signal early; one wait
 * consumes an auto-reset timer; bad arguments fail at once instead of blocking. PauseWithEvents is
 * the wait loop several tests share: whenever the wait returns one past its last handle, it
 * dispatches the Qt events and waits again. On a worker thread nothing but the timer ends the
 * wait. On the thread that made the QGuiApplication, posted events and Qt timers must still run
 * while it waits.
 */
#include "platform/timer/waitable_timer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace timer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

void EnsureApplication() {
    // Only one application may exist, so later tests reuse the first one; argc and argv are static
    // because Qt keeps referring to them for the application's whole life.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "timer_test";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // the program's UI thread runs a GUI event loop
    }
}

// A negative due time counts from now, at 10000 units per millisecond, so 30 ms gives -300000.
std::int64_t RelativeMs(int ms) { return -std::int64_t{10000} * ms; }

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
// that return void. The defaults make a one-shot, auto-reset timer.
HANDLE SetTimer(std::int64_t dueTime, BOOL manualReset = 0, std::int32_t period = 0) {
    const HANDLE timer = CreateWaitableTimerA(nullptr, manualReset, nullptr);
    EXPECT_NE(timer, 0u);
    EXPECT_EQ(SetWaitableTimer(timer, &dueTime, period, nullptr, nullptr, 0), 1);
    return timer;
}

// The page display's pause: wait, dispatching whatever arrives, until the timer is signalled.
struct PauseResult {
    DWORD result;
    int messageWakes;
    milliseconds elapsed;
};
// The clock starts before the timer is made, so elapsed time can only overstate the wait, which
// keeps the no-earlier-than-due checks sound.
PauseResult PauseWithEvents(std::int64_t dueTime) {
    const Clock::time_point start = Clock::now();
    const HANDLE timer = SetTimer(dueTime);
    PauseResult out{};
    // The cap of 10000 rounds ends a wait that keeps waking for events and never sees the timer.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        out.result = MsgWaitForMultipleObjects(1, &timer, 0, INFINITE, 0xFF);
        // Any other result (the timer's signal, a timeout or a failure) ends the pause and is
        // handed back for the test to check.
        if (out.result != WAIT_OBJECT_0 + 1) {
            break;
        }
        ++out.messageWakes;
        QCoreApplication::processEvents();
    }
    out.elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_EQ(CloseHandle(timer), 1);
    return out;
}

}  // namespace

// Runs on a std::async thread, which has no event queue, so the 0xFF mask can never wake the wait
// early.
TEST(WaitableTimer, RelativeDueTimesSignalNoEarlierThanDueOnAWorker) {
    for (int ms : {1, 5, 30, 120}) {
        SCOPED_TRACE(ms);
        const PauseResult pause = std::async(std::launch::async, [ms] { return PauseWithEvents(RelativeMs(ms)); }).get();
        EXPECT_EQ(pause.result, WAIT_OBJECT_0);
        EXPECT_EQ(pause.messageWakes, 0);  // a worker has no messages
        EXPECT_GE(pause.elapsed.count(), ms);
        EXPECT_LT(pause.elapsed.count(), 5000);
    }
}

// A queued lambda and a 10 ms ticker are both pending when the pause starts; seeing them run
// proves the 150 ms wait dispatched events instead of blocking.
TEST(WaitableTimer, UiThreadWaitKeepsDispatchingEvents) {
    EnsureApplication();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    bool posted = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);

    const PauseResult pause = PauseWithEvents(RelativeMs(150));
    EXPECT_EQ(pause.result, WAIT_OBJECT_0);
    EXPECT_GE(pause.elapsed.count(), 150);
    EXPECT_LT(pause.elapsed.count(), 5000);
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 1);  // a busy machine may merge the ticks, never drop them all
    EXPECT_GE(pause.messageWakes, 1);
}

TEST(WaitableTimer, UiThreadWaitWithoutEventsReturnsAtTheDueTime) {
    EnsureApplication();
    // Drains events left by earlier tests so that this pause measures only the timer.
    QCoreApplication::processEvents();
    const PauseResult pause = PauseWithEvents(RelativeMs(40));
    EXPECT_EQ(pause.result, WAIT_OBJECT_0);
    EXPECT_GE(pause.elapsed.count(), 40);
}

// A wake mask of 0 must leave the posted event queued until the test dispatches events itself.
TEST(WaitableTimer, ZeroWakeMaskOnTheUiThreadIgnoresEvents) {
    EnsureApplication();
    bool posted = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    const HANDLE timer = SetTimer(RelativeMs(20));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, 0, INFINITE, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(posted);
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted);
    CloseHandle(timer);
}

// The timer is unset when the wait begins and is only set 30 ms later from another thread; with
// mask 0xFF the loop retries through event wakes, up to 1000 times.
TEST(WaitableTimer, TimerSetFromAnotherThreadEndsAnInfiniteWait) {
    EnsureApplication();
    for (DWORD mask : {DWORD{0}, DWORD{0xFF}}) {
        SCOPED_TRACE(mask);
        QCoreApplication::processEvents();
        const HANDLE timer = CreateWaitableTimerA(nullptr, 0, nullptr);
        std::thread setter([timer] {
            std::this_thread::sleep_for(milliseconds(30));
            const std::int64_t due = RelativeMs(10);
            SetWaitableTimer(timer, &due, 0, nullptr, nullptr, 0);
        });
        DWORD result = WAIT_OBJECT_0 + 1;
        for (int i = 0; i < 1000 && result == WAIT_OBJECT_0 + 1; ++i) {
            result = MsgWaitForMultipleObjects(1, &timer, 0, INFINITE, mask);
        }
        setter.join();
        EXPECT_EQ(result, WAIT_OBJECT_0);
        CloseHandle(timer);
    }
}

// Never touches the application, so it holds on any thread.
TEST(WaitableTimer, TimeoutsAndSignalledStates) {
    const HANDLE unset = CreateWaitableTimerA(nullptr, 0, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &unset, 0, 0, 0), WAIT_TIMEOUT);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &unset, 0, 25, 0), WAIT_TIMEOUT);
    EXPECT_GE(Clock::now() - start, milliseconds(25));

    // Auto-reset: one successful wait consumes the signal; manual reset keeps it.
    const HANDLE autoReset = SetTimer(RelativeMs(1));
    const HANDLE manualReset = SetTimer(RelativeMs(1), 1);
    std::this_thread::sleep_for(milliseconds(5));
    // Both one-shot timers have been due for about 4 ms by now.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &autoReset, 0, 0, 0), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &autoReset, 0, 0, 0), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &manualReset, 0, 0, 0), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &manualReset, 0, 0, 0), WAIT_OBJECT_0);

    // The lowest signalled handle wins; waitAll needs every one.
    const HANDLE three[] = {unset, manualReset, autoReset};
    // autoReset was consumed above and unset never signals, so only index 1 (manualReset) is
    // signalled.
    EXPECT_EQ(MsgWaitForMultipleObjects(3, three, 0, 0, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(3, three, 1, 0, 0), WAIT_TIMEOUT);
    const HANDLE two[] = {manualReset, manualReset};
    // A wait for all that lists the same handle twice is rejected outright.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, two, 1, 0, 0), WAIT_FAILED);

    // Setting again makes it non-signalled until the new due time.
    const std::int64_t later = RelativeMs(60000);
    EXPECT_EQ(SetWaitableTimer(manualReset, &later, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &manualReset, 0, 0, 0), WAIT_TIMEOUT);

    // An absolute time in the past (1601) signals at once.
    const std::int64_t past = 0;
    // An absolute due time of 0 lies in the past, so the timer signals at once.
    EXPECT_EQ(SetWaitableTimer(unset, &past, 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &unset, 0, 1000, 0), WAIT_OBJECT_0);

    for (HANDLE h : {unset, autoReset, manualReset}) EXPECT_EQ(CloseHandle(h), 1);
}

TEST(WaitableTimer, PeriodicTimerSignalsAgain) {
    // First due after 5 ms and then every 10 ms; because it auto-resets, each of the three waits
    // needs a new period.
    const HANDLE timer = SetTimer(RelativeMs(5), 0, 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, 0, 2000, 0), WAIT_OBJECT_0);
    }
    CloseHandle(timer);
}

// Collects every Qt message of any type while the handler below is installed.
std::vector<std::string> qtWarnings;
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    qtWarnings.push_back(message.toStdString());
}

// Takes a huge relative time, 2000 hours (10000 × 3600000 × 2000 units) and the largest absolute
// time. None of them may signal within 10 ms. On the UI thread, the wait must go on returning
// event wakes until the 60 ms single shot has fired, and Qt must log nothing.
TEST(WaitableTimer, HugeDueTimesDoNotOverflow) {
    EnsureApplication();
    QCoreApplication::processEvents();
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    for (std::int64_t due : {INT64_MIN, std::int64_t{-1} * 10000 * 3600000 * 2000, INT64_MAX}) {
        const HANDLE timer = SetTimer(due);
        EXPECT_EQ(MsgWaitForMultipleObjects(1, &timer, 0, 10, 0), WAIT_TIMEOUT);
        // On the UI thread: the event loop's wake-up timer must not wrap round to an early or negative one.
        bool fired = false;
        QTimer::singleShot(60, [&fired] { fired = true; });
        DWORD result = WAIT_OBJECT_0 + 1;
        for (int i = 0; i < 1000 && !fired && result == WAIT_OBJECT_0 + 1; ++i) {
            result = MsgWaitForMultipleObjects(1, &timer, 0, INFINITE, QS_ALLINPUT);
        }
        EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
        EXPECT_TRUE(fired);
        CloseHandle(timer);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(qtWarnings, std::vector<std::string>());
}

TEST(WaitableTimer, BadArgumentsFailAtOnce) {
    EnsureApplication();
    const HANDLE closed = CreateWaitableTimerA(nullptr, 0, nullptr);
    EXPECT_EQ(CloseHandle(closed), 1);
    // A second close of the same handle must fail, so closed is a stale handle below.
    EXPECT_EQ(CloseHandle(closed), 0);
    const HANDLE live = SetTimer(RelativeMs(60000));
    const std::int64_t due = RelativeMs(1);

    const Clock::time_point start = Clock::now();
    // A null handle, INVALID_HANDLE_VALUE, a closed handle and a made-up value are each tested
    // alone and beside a live timer. With an infinite timeout, any of them that were accepted
    // would hang, which the 2000 ms bound below would catch.
    for (HANDLE bad : {HANDLE{0}, INVALID_HANDLE_VALUE, closed, HANDLE{12345}}) {
        SCOPED_TRACE(bad);
        for (DWORD mask : {DWORD{0}, DWORD{0xFF}}) {
            EXPECT_EQ(MsgWaitForMultipleObjects(1, &bad, 0, INFINITE, mask), WAIT_FAILED);
            const HANDLE mixed[] = {live, bad};
            EXPECT_EQ(MsgWaitForMultipleObjects(2, mixed, 0, INFINITE, mask), WAIT_FAILED);
        }
        EXPECT_EQ(SetWaitableTimer(bad, &due, 0, nullptr, nullptr, 0), 0);
        EXPECT_EQ(CloseHandle(bad), 0);
    }
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, 0, INFINITE, 0xFF), WAIT_FAILED);
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS, live);
    // A full MAXIMUM_WAIT_OBJECTS of handles is already too many for this wait.
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many.data(), 0, INFINITE, 0), WAIT_FAILED);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, 0, INFINITE, 0), WAIT_FAILED);  // nothing could end it
    std::async(std::launch::async, [] {
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, 0, INFINITE, 0xFF), WAIT_FAILED);  // a worker has no messages
    }).get();
    EXPECT_LT(Clock::now() - start, milliseconds(2000));

    // A null due time, a negative period, a completion routine and a named timer are all refused.
    EXPECT_EQ(SetWaitableTimer(live, nullptr, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(SetWaitableTimer(live, &due, -1, nullptr, nullptr, 0), 0);
    EXPECT_EQ(SetWaitableTimer(live, &due, 0, [](void*, DWORD, DWORD) {}, nullptr, 0), 0);
    EXPECT_EQ(CreateWaitableTimerA(nullptr, 0, "shared"), 0u);
    CloseHandle(live);
}

// The wait started before the close still returns the timer's signal at 50 ms.
TEST(WaitableTimer, ClosingDuringAWaitLetsTheWaitFinish) {
    const HANDLE timer = SetTimer(RelativeMs(50));
    auto waiter = std::async(std::launch::async, [timer] { return MsgWaitForMultipleObjects(1, &timer, 0, 5000, 0); });
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(CloseHandle(timer), 1);
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
}

// Eight threads each make, wait on and close 50 timers; each round adds 1 for the signal and 1 for
// the close, so a worker that never fails returns 100.
TEST(WaitableTimer, ManyThreadsShareTheTable) {
    std::vector<std::future<int>> workers;
    for (int t = 0; t < 8; ++t) {
        workers.push_back(std::async(std::launch::async, [] {
            int ok = 0;
            for (int i = 0; i < 50; ++i) {
                const HANDLE timer = CreateWaitableTimerA(nullptr, 0, nullptr);
                const std::int64_t due = -1000;
                SetWaitableTimer(timer, &due, 0, nullptr, nullptr, 0);
                ok += MsgWaitForMultipleObjects(1, &timer, 0, 2000, 0xFF) == WAIT_OBJECT_0;
                ok += CloseHandle(timer);
            }
            return ok;
        }));
    }
    for (auto& worker : workers) EXPECT_EQ(worker.get(), 100);
}
