#pragma once
// The timer objects behind the handles, shared by the timer calls and the wait.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/timer/waitable_timer.h"

namespace timer::detail {

using Clock = std::chrono::steady_clock;

struct TimerObject {
    bool manualReset = false;
    bool signalled = false;
    std::optional<Clock::time_point> due;
    Clock::duration period{0};

    // Signals the timer when its due time has come and moves a periodic due time past now.
    void Advance(Clock::time_point now);
};

using TimerList = std::vector<std::shared_ptr<TimerObject>>;

// Guards every timer object and the handle table.
std::mutex& TableLock();
// Notified whenever a timer is set.
std::condition_variable& TimerSet();
// Counts the times a timer was set; read under the lock.
std::uint64_t SetGeneration();

// Under the lock: the timers the handles name, or nullopt when one names none.
std::optional<TimerList> Resolve(const HANDLE* handles, DWORD count);

// Under the lock: the satisfied wait's result (consuming auto-reset timers), or nullopt; nextDue gets
// the earliest due time of a timer still pending.
std::optional<DWORD> TrySatisfy(const TimerList& timers, bool waitAll, Clock::time_point now,
                                std::optional<Clock::time_point>& nextDue);

// Called by SetWaitableTimer after the lock is released: wakes a UI thread waiting in its event loop.
void WakeUiWaiter();

}  // namespace timer::detail
