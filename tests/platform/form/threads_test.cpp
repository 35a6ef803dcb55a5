// Worker threads: a routine started a moment after another ends runs on the thread that ran it, and a
// thread that gets no routine for a while ends; every routine runs once whatever the timing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/form/threads.h"

namespace {

using namespace std::chrono_literals;

int ThreadsOfThisProcess() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(FormThreadsTest, ARoutineSoonAfterAnotherRunsOnItsThreadAndIdleThreadsEnd) {
    std::mutex mutex;
    std::set<std::thread::id> ran;
    std::atomic<int> finished{0};
    for (int n = 0; n < 20; ++n) {
        ASSERT_TRUE(form::StartThread([&] {
            {
                std::lock_guard lock(mutex);
                ran.insert(std::this_thread::get_id());
            }
            ++finished;
        }));
        ASSERT_TRUE(WaitFor([&] { return form::UnfinishedThreadRoutines() == 0; }));
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(finished, 20);
    EXPECT_EQ(ran.size(), 1u) << "one after another, the routines ran on " << ran.size() << " threads";
    // Routines that overlap each get a thread; idle a while, those threads end.
    std::atomic<int> running{0};
    std::atomic<bool> release{false};
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(form::StartThread([&] {
            ++running;
            WaitFor([&] { return release.load(); });
        }));
    ASSERT_TRUE(WaitFor([&] { return running == 4; }));
    const int busy = ThreadsOfThisProcess();
    release = true;
    EXPECT_TRUE(WaitFor([&] { return form::UnfinishedThreadRoutines() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return ThreadsOfThisProcess() <= busy - 4; }));
}

}  // namespace
