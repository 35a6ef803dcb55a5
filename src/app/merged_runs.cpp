/*
 * Two flags under one mutex: runs_ marks a run under way and waits_ one queued behind it, and
 * TakeWaiting turns the waiting run into the running one.
 */
#include "app/merged_runs.h"

bool MergedRuns::Request() {
    std::lock_guard lock(mutex_);
    if (runs_) {
        waits_ = true;
        return false;
    }
    runs_ = true;
    return true;
}

void MergedRuns::StartFailed() {
    std::lock_guard lock(mutex_);
    runs_ = false;
    waits_ = false;  // no thread is left to take it
}

bool MergedRuns::TakeWaiting() {
    std::lock_guard lock(mutex_);
    runs_ = waits_;
    waits_ = false;
    return runs_;
}

bool MergedRuns::Busy() const {
    std::lock_guard lock(mutex_);
    return runs_;
}
