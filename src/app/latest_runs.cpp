/*
 * Lets only the latest request's work be written. Ask and Hold replace the current run, raising
 * its id and stopping the previous run's fetches; a worker takes the run with Take and writes
 * through WriteIfCurrent or WriteIfUnchanged, which refuse once the id, or also the change count,
 * has moved. Holds keep workers from taking or starting until released, and a failed thread start
 * is retried later on the UI thread.
 */
#include "app/latest_runs.h"

#include <algorithm>

#include "platform/form/threads.h"

void LatestRuns::Ask() {
    std::unique_lock lock(mutex_);
    ReplaceLocked();
    asked_ = true;
    StartWorker(lock);
}

void LatestRuns::Hold() {
    std::lock_guard lock(mutex_);
    ReplaceLocked();
    ++changes_;
    ++holds_;
}

void LatestRuns::HoldKeeping() {
    std::lock_guard lock(mutex_);
    ++changes_;
    ++holds_;
}

void LatestRuns::Release() {
    std::unique_lock lock(mutex_);
    --holds_;
    StartWorker(lock);
}

// A worker that finds nothing asked, or a hold in place, gives up its place in the thread count as
// it leaves.
std::optional<LatestRuns::Run> LatestRuns::Take(const std::function<void()>& readState) {
    std::lock_guard lock(mutex_);
    if (!asked_ || holds_ > 0) {
        --threads_;
        return std::nullopt;
    }
    asked_ = false;
    currentFetches_ = std::make_shared<form::FetchStop>();
    readState();
    return Run{current_, changes_, currentFetches_};
}

bool LatestRuns::WriteIfCurrent(const Run& run, const std::function<void()>& write) {
    std::lock_guard lock(mutex_);
    if (run.id != current_) return false;
    write();
    return true;
}

bool LatestRuns::WriteIfUnchanged(const Run& run, const std::function<void()>& write) {
    std::lock_guard lock(mutex_);
    if (run.id != current_ || run.changes != changes_) return false;
    write();
    return true;
}

void LatestRuns::ReplaceLocked() {
    ++current_;
    if (currentFetches_) currentFetches_->Stop();
    currentFetches_.reset();
}

void LatestRuns::StartWorker(std::unique_lock<std::mutex>& lock) {
    if (!asked_ || holds_ > 0 || threads_ >= kMostThreads) return;
    ++threads_;
    lock.unlock();
    const bool started = form::StartThread(thread_);
    lock.lock();
    if (started) {
        failedStarts_ = 0;
        return;
    }
    --threads_;
    // A worker that is still busy takes the run when it comes free. With none, a thread is tried again a
    // little later, waiting longer after each failure, up to a second.
    if (threads_ > 0 || retrying_) return;
    retrying_ = true;
    // Delays double from 10 ms: 10, 20, 40 up to 640, then 1280 is capped to 1000 from the seventh
    // failure on.
    const int delayMs = std::min(10 << std::min(failedStarts_, 7), 1000);
    ++failedStarts_;
    lock.unlock();
    form::RunOnUiThreadAfter(delayMs, [this] { RetryStart(); });
}

void LatestRuns::RetryStart() {
    std::unique_lock lock(mutex_);
    retrying_ = false;
    StartWorker(lock);
}
