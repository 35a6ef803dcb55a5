#include "platform/form/threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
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

}  // namespace

bool StartThread(void (*routine)()) {
    if (routine == nullptr || TakeFailure(routine)) return false;
    try {
        std::thread(routine).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::lock_guard lock(startsMutex);
    ++Starts()[routine].started;
    return true;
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
    try {
        std::thread([&work, done] {
            work();
            done->store(true);
            kit::PostToUiThread([] {});  // wakes the wait below
        }).detach();
    } catch (const std::system_error&) {
        work();
        return;
    }
    while (!done->load()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace form
