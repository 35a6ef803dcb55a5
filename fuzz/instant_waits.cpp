// The program's short waits, for a fuzz run: the waiting thread's events are dispatched and the wait
// returns at once, so a run costs what the code under test does, not the milliseconds it pauses per line.
// Linked into the target ahead of the program's libraries, it takes the place of their definition.
#include "app/wait_with_events.h"
#include "platform/form/threads.h"

std::int32_t WaitWithEvents(std::int32_t, std::optional<std::int32_t>) {
    form::ProcessEvents();
    return 1;
}
