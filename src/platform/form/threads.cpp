#include "platform/form/threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/kit/ui_thread.h"

namespace form {
namespace {

struct StartCounts {
    int started = 0;
    int toFail = 0;
};

std::mutex startsMutex;
std::map<void (*)(), StartCounts>& Starts() {
    static auto* starts = new std::map<void (*)(), StartCounts>;
    return *starts;
}

// Takes one of the failures a test asked for on routine.
bool TakeFailure(void (*routine)()) {
    std::lock_guard lock(startsMutex);
    const auto found = Starts().find(routine);
    if (found == Starts().end() || found->second.toFail == 0) return false;
    --found->second.toFail;
    return true;
}

// A thread that has run its routine waits this long for another before it ends: starting a thread costs
// more than many routines do, and they often come close together (a list download's page display, one
// quick click after another). Nothing waits for a waiting thread; the process ends whatever it does.
constexpr auto kIdleWait = std::chrono::milliseconds(250);

struct Workers {
    std::mutex mutex;
    std::condition_variable given;
    std::deque<std::function<void()>> handedOver;  // routines for waiting threads
    int waiting = 0;
    int unfinished = 0;
};

Workers& TheWorkers() {
    static auto* workers = new Workers;  // never destroyed: its threads may outlive the statics
    return *workers;
}

void Serve(std::function<void()> routine) {
    Workers& workers = TheWorkers();
    for (;;) {
        routine();
        routine = nullptr;  // what it holds goes before it counts as finished
        std::unique_lock lock(workers.mutex);
        --workers.unfinished;
        ++workers.waiting;
        const bool given = workers.given.wait_for(lock, kIdleWait, [&] { return !workers.handedOver.empty(); });
        --workers.waiting;
        if (!given) return;
        routine = std::move(workers.handedOver.front());
        workers.handedOver.pop_front();
    }
}

}  // namespace

bool StartThread(std::function<void()> routine) {
    if (!routine) return false;
    Workers& workers = TheWorkers();
    {
        std::lock_guard lock(workers.mutex);
        ++workers.unfinished;
        if (workers.waiting > static_cast<int>(workers.handedOver.size())) {
            workers.handedOver.push_back(std::move(routine));
            workers.given.notify_one();
            return true;
        }
    }
    try {
        std::thread(Serve, std::move(routine)).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(workers.mutex);
        --workers.unfinished;
        return false;
    }
    return true;
}

bool StartThread(void (*routine)()) {
    if (routine == nullptr || TakeFailure(routine)) return false;
    if (!StartThread(std::function<void()>(routine))) return false;
    std::lock_guard lock(startsMutex);
    ++Starts()[routine].started;
    return true;
}

int UnfinishedThreadRoutines() {
    Workers& workers = TheWorkers();
    std::lock_guard lock(workers.mutex);
    return workers.unfinished;
}

int StartedThreadCount(void (*routine)()) {
    std::lock_guard lock(startsMutex);
    const auto found = Starts().find(routine);
    return found == Starts().end() ? 0 : found->second.started;
}

void FailThreadStarts(void (*routine)(), int count) {
    std::lock_guard lock(startsMutex);
    Starts()[routine].toFail = count;
}

void RunOnUiThreadAfter(int delayMs, std::function<void()> task) {
    kit::PostToUiThread([delayMs, task = std::move(task)]() mutable {
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(delayMs, app, std::move(task));
    });
}

void ProcessEvents() {
    if (QCoreApplication::instance() != nullptr && kit::OnUiThread()) QCoreApplication::processEvents();
}

void RunOffUiThread(const std::function<void()>& work) {
    if (QCoreApplication::instance() == nullptr || !kit::OnUiThread()) {
        work();
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    const bool started = StartThread([&work, done] {
        work();
        done->store(true);
        kit::PostToUiThread([] {});  // wakes the wait below
    });
    if (!started) {
        work();
        return;
    }
    while (!done->load()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace form
