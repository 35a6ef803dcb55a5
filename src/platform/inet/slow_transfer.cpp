#include "platform/inet/slow_transfer.h"

namespace inet {

SlowTransfer::SlowTransfer(std::uint32_t leastBytesPerSecond, std::chrono::milliseconds window)
    : window_(window),
      leastBytes_(std::uint64_t{leastBytesPerSecond} * static_cast<std::uint64_t>(window.count()) / 1000) {}

bool SlowTransfer::TooSlow(Clock::time_point now, std::uint64_t received) {
    if (received == 0) return false;
    if (samples_.empty() || now - samples_.back().at >= window_ / 30) samples_.push_back({now, received});
    // The front is the latest sample at least a window old, once there is one.
    while (samples_.size() > 1 && now - samples_[1].at >= window_) samples_.pop_front();
    const Sample& from = samples_.front();
    return now - from.at >= window_ && received - from.received < leastBytes_;
}

}  // namespace inet
