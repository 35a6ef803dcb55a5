#pragma once
// Breaking off, from another thread, work that waits on the network: one transfer, or a series of them.
#include <functional>
#include <mutex>

namespace inet {

// Stop breaks off the work attached now, at once, and refuses every later attachment, so the work it
// stops does nothing more. The break-off runs under the stop's lock: what it acts on stays valid until
// Detach has returned.
class TransferStop {
public:
    void Stop();
    bool Stopped() const;

    // Attaches the break-off of the work that starts now; false (nothing attached) once stopped.
    bool Attach(std::function<void()> breakOff);
    // Ends the attachment: false when Stop has broken the work off meanwhile.
    bool Detach();

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    std::function<void()> breakOff_;
};

}  // namespace inet
