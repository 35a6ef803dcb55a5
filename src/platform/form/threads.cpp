#include "platform/form/threads.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/kit/ui_thread.h"

namespace form {
namespace {

std::mutex startsMutex;
std::map<void (*)(), int>& Starts() {
    static auto* starts = new std::map<void (*)(), int>;
    return *starts;
}

}  // namespace

bool StartThread(void (*routine)()) {
    if (routine == nullptr) return false;
    try {
        std::thread(routine).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::lock_guard lock(startsMutex);
    ++Starts()[routine];
    return true;
}

int StartedThreadCount(void (*routine)()) {
    std::lock_guard lock(startsMutex);
    const auto found = Starts().find(routine);
    return found == Starts().end() ? 0 : found->second;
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
