// Waitable timers: the handle table and the timer calls.
#include <algorithm>
#include <map>

#include "platform/timer/timer_objects.h"
#include "platform/timer/waitable_timer.h"

namespace timer {
namespace detail {
namespace {

constexpr std::int64_t kFileTimeUnixEpoch = 116444736000000000;  // 100 ns units from 1601 to 1970
// Ten years in 100 ns units is the cap on any wait; it still fits in int64 after From100ns
// multiplies it by 100.
constexpr std::int64_t kMaxWait100ns = std::int64_t{10} * 365 * 24 * 3600 * 10000000;

// All timer state sits behind one mutex: the condition that sleeping waits use, a count of sets
// that lets an event-loop wait notice a set it slept through, the next handle, and the timers by
// handle.
struct Table {
    std::mutex lock;
    std::condition_variable timerSet;
    std::uint64_t generation = 0;
    // Handles step by 4 from 0x100, so the first ones are non-zero, 0 being CreateWaitableTimerA's
    // failure value.
    HANDLE next = 0x100;
    std::map<HANDLE, std::shared_ptr<TimerObject>> timers;
};

Table& TheTable() {
    static Table* table = new Table;  // never destroyed: workers may still wait at exit
    return *table;
}

Clock::duration From100ns(std::int64_t units) {
    units = std::clamp<std::int64_t>(units, 0, kMaxWait100ns);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(units * 100));
}

// The due time is fixed on the steady clock at set time; later changes to the wall clock do not
// move it.
Clock::time_point DueTimeOf(std::int64_t dueTime) {
    const Clock::time_point now = Clock::now();
    if (dueTime < 0) {
        // -dueTime would overflow for the most negative value; it is far beyond the cap anyway.
        return now + From100ns(dueTime == INT64_MIN ? kMaxWait100ns : -dueTime);
    }
    const auto sinceUnix = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const std::int64_t nowFileTime = sinceUnix / 100 + kFileTimeUnixEpoch;
    // For example, a due time 5,000,000 units ahead of nowFileTime becomes now plus 0.5 s, and a
    // past one becomes now, signalling at the next check.
    return now + From100ns(dueTime > nowFileTime ? dueTime - nowFileTime : 0);
}

}  // namespace

void TimerObject::Advance(Clock::time_point now) {
    if (!due || now < *due) {
        return;
    }
    signalled = true;
    if (period > Clock::duration::zero()) {
        // Missed periods signal once, not once each. For example, with due 100 ms, period 30 ms
        // and now 170 ms, missed is 70/30+1 = 3, so the new due time is 190 ms.
        const auto missed = (now - *due) / period + 1;
        due = *due + missed * period;
    } else {
        // A fired one-shot stays signalled with no due time until a wait consumes it or it is set
        // again.
        due.reset();
    }
}

std::mutex& TableLock() { return TheTable().lock; }
std::condition_variable& TimerSet() { return TheTable().timerSet; }
std::uint64_t SetGeneration() { return TheTable().generation; }

std::optional<TimerList> Resolve(const HANDLE* handles, DWORD count) {
    TimerList timers;
    for (DWORD i = 0; i < count; ++i) {
        auto found = TheTable().timers.find(handles[i]);
        if (found == TheTable().timers.end()) {
            return std::nullopt;
        }
        timers.push_back(found->second);
    }
    return timers;
}

std::optional<DWORD> TrySatisfy(const TimerList& timers, bool waitAll, Clock::time_point now,
                                std::optional<Clock::time_point>& nextDue) {
    // Every timer is advanced before deciding, and nextDue counts only timers still holding a due
    // time.
    nextDue.reset();
    bool all = true;
    std::optional<DWORD> first;
    for (DWORD i = 0; i < timers.size(); ++i) {
        TimerObject& timer = *timers[i];
        timer.Advance(now);
        if (timer.signalled) {
            if (!first) {
                first = i;
            }
        } else {
            all = false;
        }
        if (timer.due && (!nextDue || *timer.due < *nextDue)) {
            nextDue = timer.due;
        }
    }
    // With waitAll nothing is consumed unless all are signalled; then each auto-reset timer is
    // cleared. An empty list never satisfies it.
    if (waitAll) {
        if (!all || timers.empty()) {
            return std::nullopt;
        }
        for (const auto& timer : timers) {
            timer->signalled = timer->manualReset;
        }
        return WAIT_OBJECT_0;
    }
    // Otherwise only the lowest signalled timer is consumed; the others stay signalled for a later
    // wait.
    if (!first) {
        return std::nullopt;
    }
    TimerObject& chosen = *timers[*first];
    chosen.signalled = chosen.manualReset;
    return WAIT_OBJECT_0 + *first;
}

}  // namespace detail

HANDLE CreateWaitableTimerA(const void*, BOOL manualReset, const char* name) {
    if (name && *name) {
        return 0;
    }
    auto timer = std::make_shared<detail::TimerObject>();
    timer->manualReset = manualReset != 0;
    detail::Table& table = detail::TheTable();
    std::lock_guard guard(table.lock);
    const HANDLE handle = table.next;
    table.next += 4;
    table.timers.emplace(handle, std::move(timer));
    return handle;
}

BOOL SetWaitableTimer(HANDLE handle, const std::int64_t* dueTime, std::int32_t period,
                      PTIMERAPCROUTINE completionRoutine, void*, BOOL) {
    if (!dueTime || period < 0 || completionRoutine) {
        return 0;
    }
    detail::Table& table = detail::TheTable();
    {
        std::lock_guard guard(table.lock);
        auto found = table.timers.find(handle);
        if (found == table.timers.end()) {
            return 0;
        }
        detail::TimerObject& timer = *found->second;
        // Bumping generation under the lock lets an event-loop wait that read the old count see
        // that a timer was set.
        timer.signalled = false;
        timer.due = detail::DueTimeOf(*dueTime);
        timer.period = std::chrono::milliseconds(period);
        ++table.generation;
    }
    // Notified after the lock is released, so sleeping waits recompute their wake time, and a UI
    // thread in its event loop is woken too.
    table.timerSet.notify_all();
    detail::WakeUiWaiter();
    return 1;
}

BOOL CloseHandle(HANDLE handle) {
    detail::Table& table = detail::TheTable();
    std::lock_guard guard(table.lock);
    // A wait that resolved this handle earlier keeps its shared timer and goes on.
    return table.timers.erase(handle) == 1 ? 1 : 0;
}

}  // namespace timer
