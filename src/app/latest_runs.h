#pragma once
// Runs of one piece of work on worker threads, where each run asked for replaces every run before it.
// A replaced run stops at once: its fetch is broken off, it makes no further one, and it writes nothing
// more, since it writes only through WriteIfCurrent, which no replacement can interleave. A change held on
// one thread (Hold ... Release) replaces the runs when it begins and keeps any worker's run from starting
// until it ends, so no run starts on half-changed state. At most kMostThreads threads serve the runs; a run asked
// for while all of them are busy (with runs that have been replaced and are stopping) is taken by the
// first that comes free.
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
        std::shared_ptr<form::FetchStop> fetches;  // stopped when the run is replaced
    };

    // thread: the workers' entry routine, which does the runs that Take hands out until it gets none.
    explicit LatestRuns(void (*thread)()) : thread_(thread) {}

    // Replaces every run by a new one that a worker thread takes once no change is held.
    void Ask();
    // Replaces every run by one that the caller does itself, now.
    Run Begin();
    // A change that replaces every run from here; no run starts before Release. A run asked for
    // meanwhile starts then.
    void Hold();
    void Release();

    // On a worker: the run to do next, or none, and then the thread ends.
    std::optional<Run> Take();

    // Runs write while no replacement can come between: false, and write is not called, once the run has
    // been replaced. write runs under the lock that replacing takes, so it must never wait for another
    // thread (a worker's control writes are queued, not waited for).
    bool WriteIfCurrent(const Run& run, const std::function<void()>& write);

private:
    void ReplaceLocked();
    // Starts a worker for the run asked for, when it may start and a thread is free.
    void StartWorker(std::unique_lock<std::mutex>& lock);

    void (*const thread_)();
    std::mutex mutex_;
    std::uint64_t current_ = 0;  // the run that is not replaced
    std::shared_ptr<form::FetchStop> currentFetches_;
    bool asked_ = false;  // the current run waits for a worker to take it
    int holds_ = 0;
    int threads_ = 0;
};
