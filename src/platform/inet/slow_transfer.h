#pragma once
// Tells a transfer that comes too slowly to be worth waiting for: one that brings fewer bytes over a
// window of time than a least rate asks, counted from its first byte.
#include <chrono>
#include <cstdint>
#include <deque>

namespace inet {

class SlowTransfer {
public:
    using Clock = std::chrono::steady_clock;

    SlowTransfer(std::uint32_t leastBytesPerSecond, std::chrono::milliseconds window);

    // received: all bytes received so far. True once the last window, from the first byte on, brought
    // fewer than the least rate asks. Asked at least once a second while the transfer runs.
    bool TooSlow(Clock::time_point now, std::uint64_t received);

private:
    struct Sample {
        Clock::time_point at;
        std::uint64_t received;
    };

    std::chrono::milliseconds window_;
    std::uint64_t leastBytes_;     // over one window
    std::deque<Sample> samples_;  // a few each window, the oldest no more than a window before now
};

}  // namespace inet
