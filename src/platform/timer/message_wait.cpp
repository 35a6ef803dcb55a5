// The wait on timers that also watches the calling thread's messages.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <set>

#include <sys/prctl.h>

#include "platform/timer/timer_objects.h"
#include "platform/timer/waitable_timer.h"

namespace timer {
namespace detail {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kLongestStep{24 * 3600 * 1000};

std::atomic<int> uiWaiters{0};

bool OnUiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

bool Passed(const std::optional<Clock::time_point>& deadline, Clock::time_point now) {
    return deadline && now >= *deadline;
}

std::optional<Clock::time_point> Earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return std::min(*a, *b);
}

// A timer ends its wait at its due time: the thread's sleeps get the least slack the system allows, not
// the default 50 us that would let every short wait run over.
void KeepSleepsPrecise() {
    thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
}

// Sleeps on the table's condition until a timer is due or set, or the deadline passes.
DWORD SleepingWait(const TimerList& timers, bool waitAll, std::optional<Clock::time_point> deadline) {
    KeepSleepsPrecise();
    std::unique_lock lock(TableLock());
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> nextDue;
        if (auto result = TrySatisfy(timers, waitAll, now, nextDue)) {
            return *result;
        }
        if (Passed(deadline, now)) {
            return WAIT_TIMEOUT;
        }
        if (auto wake = Earlier(nextDue, deadline)) {
            TimerSet().wait_until(lock, *wake);
        } else {
            TimerSet().wait(lock);
        }
    }
}

// Runs the thread's event loop until a timer is due or the deadline passes, reporting the events that
// were dispatched meanwhile as waiting messages.
DWORD EventLoopWait(QAbstractEventDispatcher& dispatcher, const TimerList& timers, bool waitAll,
                    std::optional<Clock::time_point> deadline, DWORD count) {
    struct Registration {
        Registration() { ++uiWaiters; }
        ~Registration() { --uiWaiters; }
    } registration;
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> nextDue;
        std::uint64_t generation = 0;
        {
            std::lock_guard guard(TableLock());
            if (auto result = TrySatisfy(timers, waitAll, now, nextDue)) {
                return *result;
            }
            generation = SetGeneration();
        }
        if (Passed(deadline, now)) {
            return WAIT_TIMEOUT;
        }
        bool due = false;
        QTimer wakeUp;
        if (auto wake = Earlier(nextDue, deadline)) {
            // Rounded up, so the loop does not wake before the due time; a far one is reached in
            // steps that fit the event loop's timers.
            const auto remaining = std::min(std::chrono::ceil<milliseconds>(*wake - now), kLongestStep);
            wakeUp.setSingleShot(true);
            wakeUp.setTimerType(Qt::PreciseTimer);
            QObject::connect(&wakeUp, &QTimer::timeout, [&due] { due = true; });
            wakeUp.start(remaining);
        }
        const bool dispatched = dispatcher.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        bool timerWasSet = false;
        {
            std::lock_guard guard(TableLock());
            timerWasSet = SetGeneration() != generation;
        }
        if (dispatched && !due && !timerWasSet) {
            return WAIT_OBJECT_0 + count;
        }
    }
}

}  // namespace

void WakeUiWaiter() {
    if (uiWaiters.load() == 0) {
        return;
    }
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(application->thread())) {
        dispatcher->wakeUp();
    }
}

}  // namespace detail

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    using namespace detail;
    if (count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        return WAIT_FAILED;
    }
    if (waitAll && std::set<HANDLE>(handles, handles + count).size() != count) {
        return WAIT_FAILED;
    }
    std::optional<TimerList> timers;
    {
        std::lock_guard guard(TableLock());
        timers = Resolve(handles, count);
    }
    if (!timers) {
        return WAIT_FAILED;
    }
    std::optional<Clock::time_point> deadline;
    if (milliseconds != INFINITE) {
        deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    }
    QAbstractEventDispatcher* dispatcher =
        (wakeMask & QS_ALLINPUT) != 0 && OnUiThread() ? QAbstractEventDispatcher::instance() : nullptr;
    if (count == 0 && !deadline && !dispatcher) {
        return WAIT_FAILED;  // nothing could ever end it
    }
    if (dispatcher) {
        return EventLoopWait(*dispatcher, *timers, waitAll != 0, deadline, count);
    }
    return SleepingWait(*timers, waitAll != 0, deadline);
}

}  // namespace timer
