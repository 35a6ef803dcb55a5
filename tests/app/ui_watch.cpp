/*
 * Measures how promptly the UI thread answers. PumpUntil and Pump run event turns on the calling
 * thread and keep each turn's longest wall time and processor time. Meanwhile, a worker started by
 * the constructor keeps reading a label's caption and records, under mutex_, its longest wait and
 * how many reads returned. The destructor pumps events until that worker has stopped, so it must
 * run on the thread that answers the worker's reads.
 */
#include "ui_watch.h"

#include <time.h>

#include <algorithm>

#include "platform/form/threads.h"
#include "platform/kit/control_properties.h"

// prober_ is declared last, so the mutex, the counters and both stop flags exist before the worker
// starts.
UiWatch::UiWatch(ControlRef label) : prober_([this, label] { Probe(label); }) {}

UiWatch::~UiWatch() {
    stop_ = true;
    // The probe may be waiting for the UI thread, which is this one.
    while (!stopped_) {
        form::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    prober_.join();
}

UiWatch::Clock::duration UiWatch::ThreadWork() {
    timespec now{};
    // Whole seconds plus nanoseconds of this thread's processor time; 2 s and 500000000 ns give
    // 2.5 s.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                       std::chrono::nanoseconds(now.tv_nsec));
}

void UiWatch::Probe(ControlRef label) {
    while (!stop_) {
        const auto asked = Clock::now();
        kit::LabelCaption(label);
        const auto waited = Clock::now() - asked;
        {
            std::lock_guard lock(mutex_);
            longestProbe_ = std::max(longestProbe_, waited);
            ++probes_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stopped_ = true;
}

bool UiWatch::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        const auto start = Clock::now();
        const auto startWork = ThreadWork();
        form::ProcessEvents();
        // The question may reach controls, which first takes over whatever work is queued for them.
        const bool finished = done();
        longestTurn_ = std::max(longestTurn_, Clock::now() - start);
        longestTurnWork_ = std::max(longestTurnWork_, ThreadWork() - startWork);
        // done() is checked before the limit, so a turn that finishes after the deadline still
        // returns true.
        if (finished) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void UiWatch::Pump(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    // The extra second keeps the limit from ending the loop before done() turns true; Pump(100 ms)
    // turns until 100 ms have passed, under a limit of 1.1 s.
    PumpUntil([end] { return Clock::now() >= end; }, time + std::chrono::seconds(1));
}

void UiWatch::Restart() {
    longestTurn_ = {};
    longestTurnWork_ = {};
    std::lock_guard lock(mutex_);
    longestProbe_ = {};
    probes_ = 0;
}

UiWatch::Clock::duration UiWatch::LongestProbe() const {
    std::lock_guard lock(mutex_);
    return longestProbe_;
}

int UiWatch::ProbesAnswered() const {
    std::lock_guard lock(mutex_);
    return probes_;
}
