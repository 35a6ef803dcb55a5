#include "platform/kit/ui_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <condition_variable>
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

const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x4B49);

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

// Lives on the UI thread; every wake event drains the queue there.
class Waker : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kWake) return QObject::event(e);
        Drain();
        return true;
    }
};

Waker* TheWaker() {
    static std::once_flag once;
    static Waker* waker = nullptr;
    std::call_once(once, [] {
        waker = new Waker;
        waker->moveToThread(QCoreApplication::instance()->thread());
    });
    return waker;
}

}  // namespace

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& task) {
    if (OnUiThread()) {
        task();
        return;
    }
    Job job;
    job.task = &task;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(&job);
    }
    QCoreApplication::postEvent(TheWaker(), new QEvent(kWake));
    std::unique_lock lock(queueMutex);
    jobDone.wait(lock, [&] { return job.done; });
}

}  // namespace kit
