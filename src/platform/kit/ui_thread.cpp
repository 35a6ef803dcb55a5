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
    const std::function<void()>* task = nullptr;
    bool done = false;
};

std::mutex queueMutex;
std::condition_variable jobDone;
std::deque<Job*> queue;
std::atomic<int> wakeFd{-1};

void Drain() {
    for (;;) {
        Job* job = nullptr;
        {
            std::lock_guard lock(queueMutex);
            if (queue.empty()) return;
            job = queue.front();
            queue.pop_front();
        }
        (*job->task)();
        {
            std::lock_guard lock(queueMutex);
            job->done = true;
        }
        jobDone.notify_all();
    }
}

}  // namespace

void StartUiThreadHandOff() {
    if (wakeFd >= 0 || QCoreApplication::instance() == nullptr || !OnUiThread()) return;
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        std::uint64_t count = 0;
        while (read(fd, &count, sizeof count) > 0) {
        }
        Drain();
    });
    wakeFd = fd;
}

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& task) {
    const int fd = wakeFd;
    if (fd < 0 || OnUiThread()) {
        // Without a hand-off no control exists yet that another thread could reach.
        task();
        return;
    }
    Job job;
    job.task = &task;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(&job);
    }
    const std::uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    std::unique_lock lock(queueMutex);
    jobDone.wait(lock, [&] { return job.done; });
}

}  // namespace kit
