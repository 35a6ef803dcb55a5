#pragma once
// Keeps the UI thread's events flowing, as the program's message loop does, and watches how it answers:
// the longest turn of the loop (the UI thread's longest stretch of work), and a worker's probe, a
// control read that waits for the UI thread's answer, asked over and over, with its longest wait.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "base/window_ref.h"

class UiWatch {
public:
    using Clock = std::chrono::steady_clock;

    // Probes by reading the caption of `label` from a worker.
    explicit UiWatch(ControlRef label);
    ~UiWatch();
    UiWatch(const UiWatch&) = delete;
    UiWatch& operator=(const UiWatch&) = delete;

    // Turns the loop until done() holds or the limit has passed; done() is asked once a turn.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void Pump(std::chrono::milliseconds time);

    // Forgets what was measured so far.
    void Restart();
    Clock::duration LongestTurn() const { return longestTurn_; }
    // The most processor time the UI thread spent in one turn: what its work cost, however busy the
    // machine is.
    Clock::duration LongestTurnWork() const { return longestTurnWork_; }
    // The processor time the calling thread has spent so far.
    static Clock::duration ThreadWork();
    Clock::duration LongestProbe() const;
    int ProbesAnswered() const;

private:
    void Probe(ControlRef label);

    Clock::duration longestTurn_{};
    Clock::duration longestTurnWork_{};
    mutable std::mutex mutex_;
    Clock::duration longestProbe_{};
    int probes_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stopped_{false};
    std::thread prober_;
};
