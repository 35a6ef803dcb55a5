#pragma once
// Worker threads and event processing.
#include <functional>

namespace form {

// Starts routine on a new detached thread; nobody waits for it. False when no thread could be started.
bool StartThread(void (*routine)());
// How many threads StartThread has started on routine so far (for tests).
int StartedThreadCount(void (*routine)());
// For tests: the next count starts on routine fail as if the system had no thread to give.
void FailThreadStarts(void (*routine)(), int count);

// Runs task on the UI thread once delayMs milliseconds have passed; the caller does not wait. Without an
// application, nothing runs it.
void RunOnUiThreadAfter(int delayMs, std::function<void()> task);

// Dispatches the calling thread's pending events until none is left. Worker threads have none.
void ProcessEvents();

}  // namespace form
