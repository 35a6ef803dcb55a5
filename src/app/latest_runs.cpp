#include "app/latest_runs.h"

#include "platform/form/threads.h"

void LatestRuns::Ask() {
    std::unique_lock lock(mutex_);
    ReplaceLocked();
    asked_ = true;
    StartWorker(lock);
}

LatestRuns::Run LatestRuns::Begin() {
    std::lock_guard lock(mutex_);
    ReplaceLocked();
    asked_ = false;
    currentFetches_ = std::make_shared<form::FetchStop>();
    return Run{current_, currentFetches_};
}

void LatestRuns::Hold() {
    std::lock_guard lock(mutex_);
    ReplaceLocked();
    ++holds_;
}

void LatestRuns::Release() {
    std::unique_lock lock(mutex_);
    --holds_;
    StartWorker(lock);
}

std::optional<LatestRuns::Run> LatestRuns::Take() {
    std::lock_guard lock(mutex_);
    if (!asked_ || holds_ > 0) {
        --threads_;
        return std::nullopt;
    }
    asked_ = false;
    currentFetches_ = std::make_shared<form::FetchStop>();
    return Run{current_, currentFetches_};
}

bool LatestRuns::WriteIfCurrent(const Run& run, const std::function<void()>& write) {
    std::lock_guard lock(mutex_);
    if (run.id != current_) return false;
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
    if (form::StartThread(thread_)) return;
    lock.lock();
    --threads_;  // the run waits for a worker that comes free, if any
}
