/*
 * Holds a stop flag and at most one break-off callback under one mutex. Attach stores the callback
 * unless the stop has already happened, Stop sets the flag and runs it, and Detach removes it.
 */
#include "platform/inet/transfer_stop.h"

#include <utility>

namespace inet {

void TransferStop::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // The callback is taken out of its slot before it runs, so a second Stop runs nothing.
    if (breakOff_) std::exchange(breakOff_, nullptr)();
}

bool TransferStop::Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool TransferStop::Attach(std::function<void()> breakOff) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    breakOff_ = std::move(breakOff);
    return true;
}

bool TransferStop::Detach() {
    std::lock_guard lock(mutex_);
    return std::exchange(breakOff_, nullptr) != nullptr;
}

}  // namespace inet
