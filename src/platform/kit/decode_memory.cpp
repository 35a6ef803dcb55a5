/*
 * Shares one process-wide byte budget of kDecodeMemoryBytes among decoders. A MemoryLease grows
 * its share through Grow and returns it on release or destruction. When the budget is full, a Grow
 * off the UI thread asks the longest-parked decoder to let go before it sleeps on the condition
 * variable. After a pause, Claim tells a decoder whether it was let go meanwhile.
 */
#include "platform/kit/decode_memory.h"

#include <condition_variable>
#include <deque>

#include "platform/kit/ui_thread.h"

namespace kit {
namespace {

struct Budget {
    std::mutex mutex;
    std::condition_variable changed;
    qint64 held = 0;
    std::deque<std::weak_ptr<ParkedDecoder>> parked;  // the longest parked first
};

Budget& TheBudget() {
    static Budget* budget = new Budget;  // never destroyed: decoding threads outlive the statics
    return *budget;
}

void Give(qint64 bytes) {
    if (bytes == 0) return;
    Budget& budget = TheBudget();
    {
        std::lock_guard lock(budget.mutex);
        budget.held -= bytes;
    }
    // Waiters are woken after the lock is dropped, so they do not wake only to block on it.
    budget.changed.notify_all();
}

}  // namespace

MemoryLease::~MemoryLease() { Release(); }

void MemoryLease::Release() {
    Give(bytes_);
    bytes_ = 0;
}

bool MemoryLease::Grow(qint64 bytes) {
    // Requests of zero or less succeed with no change. A single request larger than the whole
    // budget fails, since it could never fit.
    if (bytes <= 0) return true;
    if (bytes > kDecodeMemoryBytes) return false;
    Budget& budget = TheBudget();
    // The UI thread never waits and takes the bytes even past the budget: with a budget of 100 and
    // 90 held, a UI request for 20 leaves 110 held.
    const bool mayWait = !OnUiThread();
    std::unique_lock lock(budget.mutex);
    for (;;) {
        if (budget.held + bytes <= kDecodeMemoryBytes || !mayWait) {
            budget.held += bytes;
            bytes_ += bytes;
            return true;
        }
        if (!budget.parked.empty()) {
            // An entry whose decoder is gone is simply popped. The budget lock is dropped around
            // LetGoIfParked because that call takes the decoder's lock and runs letGo_.
            const std::shared_ptr<ParkedDecoder> next = budget.parked.front().lock();
            budget.parked.pop_front();
            if (next) {
                lock.unlock();
                next->LetGoIfParked();  // gives its memory back
                lock.lock();
            }
            continue;
        }
        budget.changed.wait(lock);
    }
}

void ParkedDecoder::Park() {
    {
        std::lock_guard lock(mutex_);
        // Parking a decoder that is already parked, or one that was let go and not yet claimed,
        // does nothing.
        if (parked_ || letGone_) return;
        parked_ = true;
    }
    Budget& budget = TheBudget();
    {
        std::lock_guard lock(budget.mutex);
        // Parked again: it moves to the back.
        std::erase_if(budget.parked, [this](const std::weak_ptr<ParkedDecoder>& entry) {
            const auto shared = entry.lock();
            return !shared || shared.get() == this;
        });
        budget.parked.push_back(weak_from_this());
    }
    budget.changed.notify_all();
}

bool ParkedDecoder::Claim() {
    std::lock_guard lock(mutex_);
    // Returns false when LetGoIfParked ran since the last Park. Either way the decoder ends
    // unparked with its let-go flag cleared.
    parked_ = false;
    const bool kept = !letGone_;
    letGone_ = false;
    return kept;
}

void ParkedDecoder::LetGoIfParked() {
    std::lock_guard lock(mutex_);
    if (!parked_) return;
    parked_ = false;
    // letGo_ runs under the decoder's lock, so Claim cannot run while it is in progress.
    letGone_ = true;
    letGo_();
}

qint64 DecodeMemoryHeld() {
    Budget& budget = TheBudget();
    std::lock_guard lock(budget.mutex);
    return budget.held;
}

}  // namespace kit
