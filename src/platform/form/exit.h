#pragma once
// Exit routines and the orderly end of the program.

namespace form {

using ExitRoutine = void (*)();

// Adds a routine to the list run at an orderly end, unless it is there already.
void RegisterExitRoutine(ExitRoutine routine);
// Empties the list: an end after this runs none of them.
void ClearExitRoutines();

// Ends the program in order: runs the exit routines once, in the order of registration, on the UI
// thread, flushes the standard streams and leaves the process with code. Nothing else is torn down, so
// a worker that still runs cannot meet freed state.
[[noreturn]] void ExitProgram(int code);

}  // namespace form
