#pragma once
// Runs of one piece of work on worker threads, asked for from any thread: at most one runs and at most one
// waits. A run asked for while one waits merges into it, so the work must read its input when it starts.
// The thread of the run that ends goes on with the waiting one; no thread is started for it.
#include <mutex>

class MergedRuns {
public:
    // Asks for a run. True when none runs: the caller starts a worker thread for it, and calls StartFailed
    // when none could be started (which drops the run and any that merged meanwhile). False when it waits
    // behind the running one.
    bool Request();
    void StartFailed();
    // Called by the worker when its run ends: true when a waiting run is to follow on the same thread.
    bool TakeWaiting();
    // Whether a run runs or waits.
    bool Busy() const;

private:
    mutable std::mutex mutex_;
    bool runs_ = false;
    bool waits_ = false;
};
