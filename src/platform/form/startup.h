#pragma once
// Start-up of the form runtime and the program's own entry.

namespace form {

// The process entry: keeps the arguments for the application object, calls programMain on this (the
// UI) thread and, when it returns, ends the program in order with its result as the exit code.
[[noreturn]] void RunProgram(int argc, char** argv, int (*programMain)());

// Makes the runtime ready: the application object on this thread, the current folder set to the
// folder that holds the program's file, the toolkit's Chinese translations, the hand-off of work to this
// thread, SIGPIPE ignored, the process heap's policy set. Calling it again does nothing. On a screen that
// windows cannot be drawn on, it writes one line to the standard error and ends the program with code 1;
// a hand-off that cannot be set up ends it with the fatal report.
void StartFormRuntime();

}  // namespace form
