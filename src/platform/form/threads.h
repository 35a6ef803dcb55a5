#pragma once
// Worker threads and event processing.

namespace form {

// Starts routine on a new detached thread; nobody waits for it. False when no thread could be started
// (which callers do not report).
bool StartThread(void (*routine)());
// How many threads StartThread has started on routine so far (for tests).
int StartedThreadCount(void (*routine)());

// Dispatches the calling thread's pending events until none is left. Worker threads have none.
void ProcessEvents();

}  // namespace form
