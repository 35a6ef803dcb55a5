/*
 * Keeps a mutex-guarded list of exit routines and ends the process with it. The list is swapped
 * out under the lock and run outside it, so a routine may register or clear without deadlock. The
 * process then leaves through _exit after flushing stdio, skipping static destructors.
 */
#include "platform/form/exit.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/kit/ui_thread.h"

namespace form {
namespace {

std::mutex routinesMutex;
std::vector<ExitRoutine>& Routines() {
    static auto* routines = new std::vector<ExitRoutine>;
    return *routines;
}

std::vector<ExitRoutine> TakeRoutines() {
    std::lock_guard lock(routinesMutex);
    std::vector<ExitRoutine> taken;
    taken.swap(Routines());
    return taken;
}

[[noreturn]] void Leave(int code) {
    for (ExitRoutine routine : TakeRoutines()) routine();
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

void RegisterExitRoutine(ExitRoutine routine) {
    std::lock_guard lock(routinesMutex);
    auto& routines = Routines();
    if (std::find(routines.begin(), routines.end(), routine) == routines.end()) routines.push_back(routine);
}

void ClearExitRoutines() { TakeRoutines(); }

void ExitProgram(int code) {
    kit::RunOnUiThread([code] { Leave(code); });
    // Only reached if the UI thread could not take the task; the end happens here then.
    Leave(code);
}

}  // namespace form
