#include "platform/kit/ui_thread.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace kit {
namespace {

struct Job {
    std::function<void()> task;
    bool* done = nullptr;  // set once the task has run, for a caller that waits
};

struct Queue {
    std::mutex mutex;
    std::condition_variable jobDone;
    std::deque<Job> jobs;
    bool wakePending = false;  // a byte is on the event descriptor that the UI thread has not read yet
};

Queue& TheQueue() {
    static Queue* queue = new Queue;  // never destroyed: workers may still hand over work at exit
    return *queue;
}

std::atomic<int> wakeFd{-1};

void Wake(int fd) {
    const std::uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Arms a wake-up unless one is pending already; called with the queue's mutex held. True when the
// caller is to write the byte (after letting go of the mutex).
bool ArmWake(Queue& queue) {
    if (queue.wakePending) return false;
    queue.wakePending = true;
    return true;
}

// Queues a job. One wake-up stands for any number of jobs: a job queued while one is pending adds none.
void Enqueue(int fd, Job job) {
    Queue& queue = TheQueue();
    bool wake = false;
    {
        std::lock_guard lock(queue.mutex);
        queue.jobs.push_back(std::move(job));
        wake = ArmWake(queue);
    }
    if (wake) Wake(fd);
}

// Runs the queued jobs in order. Before a job runs while others wait behind it, a wake-up is armed for
// them: a job that runs a nested event loop (a message box) lets the loop run the jobs behind it, and
// those queued meanwhile, instead of holding them until the loop ends.
void Drain() {
    Queue& queue = TheQueue();
    const int fd = wakeFd;
    for (;;) {
        Job job;
        bool wake = false;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.jobs.empty()) break;
            job = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            wake = !queue.jobs.empty() && ArmWake(queue);
        }
        if (wake) Wake(fd);
        job.task();
        if (job.done != nullptr) {
            {
                std::lock_guard lock(queue.mutex);
                *job.done = true;
            }
            queue.jobDone.notify_all();
        }
    }
}

}  // namespace

bool StartUiThreadHandOff() {
    if (wakeFd >= 0 || QCoreApplication::instance() == nullptr || !OnUiThread()) return true;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return false;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        std::uint64_t count = 0;
        while (read(fd, &count, sizeof count) > 0) {
        }
        // Taken after the read: a job queued in between finds the wake-up pending and is run below.
        {
            std::lock_guard lock(TheQueue().mutex);
            TheQueue().wakePending = false;
        }
        Drain();
    });
    wakeFd = fd;
    return true;
}

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void RunQueuedTasks() {
    if (wakeFd >= 0 && OnUiThread()) Drain();
}

void RunOnUiThread(const std::function<void()>& task) {
    const int fd = wakeFd;
    if (fd < 0 || OnUiThread()) {
        // Without a hand-off no control exists yet that another thread could reach.
        if (fd >= 0) Drain();
        task();
        return;
    }
    bool done = false;
    Enqueue(fd, Job{task, &done});
    Queue& queue = TheQueue();
    std::unique_lock lock(queue.mutex);
    queue.jobDone.wait(lock, [&] { return done; });
}

void PostToUiThread(std::function<void()> task) {
    const int fd = wakeFd;
    if (fd < 0 || OnUiThread()) {
        if (fd >= 0) Drain();
        task();
        return;
    }
    Enqueue(fd, Job{std::move(task), nullptr});
}

}  // namespace kit
