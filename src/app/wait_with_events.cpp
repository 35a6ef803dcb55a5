/*
 * Implements a sleep that keeps the UI responsive. The time and unit become a relative due time
 * for a one-shot waitable timer. The thread then waits on that timer and its own message queue
 * together, handing each batch of messages to form::ProcessEvents until the timer fires.
 */
#include "app/wait_with_events.h"

#include <cmath>
#include <limits>

#include "platform/form/threads.h"
#include "platform/timer/waitable_timer.h"

namespace {

double MillisecondsPerUnit(std::optional<std::int32_t> unit) {
    switch (unit.value_or(0)) {
    case 0: return 1;
    case 1: return 1000;
    case 2: return 60000;
    case 3: return 3600000;
    // Any other unit counts as milliseconds per unit. For example, time 4 with unit 500 waits 2000
    // ms.
    default: return *unit;
    }
}

}  // namespace

std::int64_t WaitDueTime(std::int32_t time, std::optional<std::int32_t> unit) {
    const double due = time * MillisecondsPerUnit(unit) * -10000.0;
    if (!(due > -9223372036854775808.0 && due < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(due);
}

std::int32_t WaitWithEvents(std::int32_t time, std::optional<std::int32_t> unit) {
    const std::int64_t due = WaitDueTime(time, unit);
    const timer::HANDLE waitable = timer::CreateWaitableTimerA(nullptr, 0, nullptr);
    if (waitable == 0) return 1;
    // Without a timer that runs, nothing would end the wait: then there is none.
    if (timer::SetWaitableTimer(waitable, &due, 0, nullptr, nullptr, 0)) {
        for (;;) {
            const timer::DWORD r = timer::MsgWaitForMultipleObjects(1, &waitable, 0, timer::INFINITE, 0xFF);
            if (r != timer::WAIT_OBJECT_0 + 1) break;  // the timer, or a wait that failed
            form::ProcessEvents();
        }
    }
    timer::CloseHandle(waitable);
    return 1;
}
