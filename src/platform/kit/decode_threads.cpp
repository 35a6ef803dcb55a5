#include "platform/kit/decode_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kit {
namespace {

struct Jobs {
    std::mutex mutex;
    std::condition_variable added;
    std::deque<std::function<void()>> queue;
};

[[noreturn]] void Serve(Jobs& jobs) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobs.mutex);
            jobs.added.wait(lock, [&] { return !jobs.queue.empty(); });
            job = std::move(jobs.queue.front());
            jobs.queue.pop_front();
        }
        job();
    }
}

Jobs& TheJobs() {
    // Never destroyed: the threads wait on it until the process ends.
    static Jobs* jobs = [] {
        auto* made = new Jobs;
        for (int n = 0; n < kDecodeThreads; ++n) std::thread([made] { Serve(*made); }).detach();
        return made;
    }();
    return *jobs;
}

}  // namespace

void DecodeOffUiThread(std::function<void()> job) {
    Jobs& jobs = TheJobs();
    {
        std::lock_guard lock(jobs.mutex);
        jobs.queue.push_back(std::move(job));
    }
    jobs.added.notify_one();
}

}  // namespace kit
