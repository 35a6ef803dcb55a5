#include "platform/form/threads.h"

#include <QCoreApplication>

#include <system_error>
#include <thread>

#include "platform/kit/ui_thread.h"

namespace form {

bool StartThread(void (*routine)()) {
    if (routine == nullptr) return false;
    try {
        std::thread(routine).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ProcessEvents() {
    if (QCoreApplication::instance() != nullptr && kit::OnUiThread()) QCoreApplication::processEvents();
}

}  // namespace form
