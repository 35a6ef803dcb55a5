#pragma once
// Worker threads and event processing.
#include <functional>

namespace form {

// Starts routine on a thread of its own that nobody waits for: one that ran a routine a moment ago and
// waits for another, or a new detached one. False when no thread could be started.
bool StartThread(void (*routine)());
bool StartThread(std::function<void()> routine);
// How many routines started with StartThread have not finished (for tests).
int UnfinishedThreadRoutines();
// How many threads StartThread has started on routine so far (for tests).
int StartedThreadCount(void (*routine)());
// For tests: the next count starts on routine fail as if the system had no thread to give.
void FailThreadStarts(void (*routine)(), int count);

// Runs task on the UI thread once delayMs milliseconds have passed; the caller does not wait. Without an
// application, nothing runs it.
void RunOnUiThreadAfter(int delayMs, std::function<void()> task);

// Dispatches the calling thread's pending events until none is left. Worker threads have none.
void ProcessEvents();

// Runs work and returns when it is done. On the UI thread, work runs on a thread of its own while the
// UI thread's events go on, so windows keep painting and work handed to the UI thread gets done; user
// input waits until the work is done, as it would had the UI thread done the work itself. The end of the
// work reaches the UI thread through the kit's hand-off, which the form runtime's start sets up.
// Elsewhere work runs on the calling thread.
void RunOffUiThread(const std::function<void()>& work);

}  // namespace form
