#pragma once
// Runs of one piece of work on worker threads, where each run asked for replaces every run before it.
// A replaced run stops at once: its fetch is broken off, it makes no further one, and it writes nothing
// more, since it writes only through WriteIfCurrent and WriteIfUnchanged, which no replacement can
// interleave. A change held on one thread (Hold ... Release) keeps any worker's run from starting until it
// ends, so no run starts on half-changed state; it replaces the runs when it begins, or, held with
// HoldKeeping, lets the run under way go on with what it shows. At most kMostThreads threads serve the
// runs; a run asked for while all of them are busy (with runs that have been replaced and are stopping) is
// taken by the first that comes free. When no thread can be started and none serves the runs, starting
// one is tried again on the UI thread a little later, for as long as a run waits.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/form/http_read_file.h"

class LatestRuns {
public:
    static constexpr int kMostThreads = 8;

    struct Run {
        std::uint64_t id = 0;
        std::uint64_t changes = 0;  // the changes begun before the run read its state
        std::shared_ptr<form::FetchStop> fetches;  // stopped when the run is replaced
    };

    // thread: the workers' entry routine, which does the runs that Take hands out until it gets none.
    explicit LatestRuns(void (*thread)()) : thread_(thread) {}

    // Replaces every run by a new one that a worker thread takes once no change is held.
    void Ask();
    // A change that replaces every run from here; no run starts before Release. A run asked for
    // meanwhile starts then.
    void Hold();
    // A change like Hold, except that the run under way is not replaced: it goes on with what it shows,
    // but what belongs to the state it read (WriteIfUnchanged) is no longer written.
    void HoldKeeping();
    void Release();

    // On a worker: the run to do next, or none, and then the thread ends. readState reads what the run
    // works from; it runs under the lock that changes take, so it never sees one half-made.
    std::optional<Run> Take(const std::function<void()>& readState);

    // Runs write while no replacement can come between: false, and write is not called, once the run has
    // been replaced. write runs under the lock that replacing takes, so it must never wait for another
    // thread (a worker's control writes are queued, not waited for).
    bool WriteIfCurrent(const Run& run, const std::function<void()>& write);
    // The same for a write that follows from the state the run read: not called once any change has begun
    // since, even one that kept the run.
    bool WriteIfUnchanged(const Run& run, const std::function<void()>& write);

private:
    void ReplaceLocked();
    // Starts a worker for the run asked for, when it may start and a thread is free.
    void StartWorker(std::unique_lock<std::mutex>& lock);
    // On the UI thread, a moment after a worker could not be started: tries again.
    void RetryStart();

    void (*const thread_)();
    std::mutex mutex_;
    std::uint64_t current_ = 0;  // the run that is not replaced
    std::uint64_t changes_ = 0;  // changes begun so far
    std::shared_ptr<form::FetchStop> currentFetches_;
    bool asked_ = false;  // the current run waits for a worker to take it
    int holds_ = 0;
    int threads_ = 0;
    int failedStarts_ = 0;    // thread starts that failed since the last that succeeded
    bool retrying_ = false;   // a start is to be tried again on the UI thread
};
