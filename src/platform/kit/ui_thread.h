#pragma once
// Hand-off to the UI thread (Qt's GUI thread). A task given on another thread is queued and the UI
// thread is woken to run it. The queue keeps the order in which tasks were given, whether their callers
// wait or not, and the UI thread runs whatever is queued before it reaches a control through the kit
// itself, so a write handed over without waiting is in place before anything can see it through the kit.
// A task that runs a nested event loop (a message box) holds nothing up: the loop runs the tasks queued
// behind it.
// The queue and the completion are kept with std::mutex and std::condition_variable, and the wake-up is a
// byte on an event descriptor, so everything a task touches is ordered for the thread sanitizer as well.
#include <functional>

namespace kit {

// Sets up the hand-off; called on the UI thread before any other thread can reach a control. False when
// the wake-up descriptor cannot be made (errno tells why): then no task can be handed over, and the
// program must not run. Without an application, or off its thread, it waits for a later call.
bool StartUiThreadHandOff();

// True on the thread that runs the application's event loop, or when there is no application yet.
bool OnUiThread();

// Runs task on the UI thread and returns when it is done.
void RunOnUiThread(const std::function<void()>& task);

// Runs task on the UI thread after everything queued before it; off the UI thread the caller does not
// wait. The task owns what it uses.
void PostToUiThread(std::function<void()> task);

// On the UI thread: runs the tasks queued so far. Elsewhere it does nothing.
void RunQueuedTasks();

}  // namespace kit
