#pragma once
// Hand-off to the UI thread (Qt's GUI thread). A task given on another thread is queued, the UI thread
// is woken, runs it, and the caller waits until it has finished. The queue and the completion are kept
// with std::mutex and std::condition_variable, and the wake-up is a byte on an event descriptor, so
// everything the task touches is ordered for the thread sanitizer as well.
#include <functional>

namespace kit {

// Sets up the hand-off; called on the UI thread before any other thread can reach a control.
void StartUiThreadHandOff();

// True on the thread that runs the application's event loop, or when there is no application yet.
bool OnUiThread();

// Runs task on the UI thread and returns when it is done.
void RunOnUiThread(const std::function<void()>& task);

}  // namespace kit
