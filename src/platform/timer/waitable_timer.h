#pragma once
// Waitable timers and the wait that also watches the calling thread's messages. Handles are
// process-wide and may be used, set and closed from any thread.
#include <cstdint>

namespace timer {

using HANDLE = std::uintptr_t;
using DWORD = std::uint32_t;
using BOOL = int;
using PTIMERAPCROUTINE = void (*)(void* argument, DWORD timerLowValue, DWORD timerHighValue);

inline constexpr HANDLE INVALID_HANDLE_VALUE = ~HANDLE{0};
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Wake mask bits. The UI thread's pending events are not told apart by kind: any of these bits
// makes every pending event count as a waiting message.
inline constexpr DWORD QS_KEY = 0x0001;
inline constexpr DWORD QS_MOUSEMOVE = 0x0002;
inline constexpr DWORD QS_MOUSEBUTTON = 0x0004;
inline constexpr DWORD QS_POSTMESSAGE = 0x0008;
inline constexpr DWORD QS_TIMER = 0x0010;
inline constexpr DWORD QS_PAINT = 0x0020;
inline constexpr DWORD QS_SENDMESSAGE = 0x0040;
inline constexpr DWORD QS_HOTKEY = 0x0080;
inline constexpr DWORD QS_ALLINPUT = 0x04FF;

// A new timer, not signalled and not set. Timers are private to the process: a name is not
// supported and makes the call fail (0). The security attributes are ignored.
HANDLE CreateWaitableTimerA(const void* securityAttributes, BOOL manualReset, const char* name);

// Sets the timer's due time and makes it non-signalled. A negative due time is relative to now in
// units of 100 ns; zero or positive is an absolute time in the same units since 1601-01-01 UTC (a time
// already past signals at once). A period in milliseconds above 0 signals it again each period.
// Completion routines are not run: giving one fails, as do a null due time, a negative period and a
// handle that names no timer. Returns 1 on success, 0 on failure. Waits longer than ten years are
// cut to ten years.
BOOL SetWaitableTimer(HANDLE timer, const std::int64_t* dueTime, std::int32_t period,
                      PTIMERAPCROUTINE completionRoutine, void* completionArgument, BOOL resume);

// Waits until one handle (all of them when waitAll) is signalled, until messages are waiting for the
// calling thread, or until the time in milliseconds has passed (INFINITE: no limit).
// Returns WAIT_OBJECT_0 + i for the signalled handle i (the lowest one; WAIT_OBJECT_0 when waitAll),
// WAIT_OBJECT_0 + count for waiting messages, WAIT_TIMEOUT, or WAIT_FAILED at once for a count of
// MAXIMUM_WAIT_OBJECTS or more, null handles, a handle that names no timer, a handle given twice with
// waitAll, and a wait that nothing could ever end. A wait that succeeds on an auto-reset timer makes
// it non-signalled again.
// On the UI thread (the application's main thread) with a non-zero wake mask the wait runs the event
// loop, so the program's windows stay alive; the events that arrive meanwhile are dispatched there
// and then reported as waiting messages. Any other thread has no messages: it sleeps until a handle
// is signalled or the time is up.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

// Closes a timer handle; a wait already running on it goes on. Returns 0 for a handle that names no
// timer.
BOOL CloseHandle(HANDLE handle);

}  // namespace timer
