#pragma once
// Program start and the globals' life.

// Brings the program up on the UI thread and runs it until the last window is gone; always 0.
int ProgramMain();
// Creates the globals that need memory.
void InitGlobals();
// The program's exit routine: frees what the UI thread alone uses.
void FreeGlobals();
