#pragma once
// The real main window loaded once in-process (offscreen) for the fuzz targets that drive the program's
// handlers: its server is a loopback peer, the application-data folder a fresh one under /tmp, the list
// host the given one, and every message box is answered at once.
#include <string>

namespace fuzzharness {

void LoadMainWindow(const std::string& listHost);

// "127.0.0.1:port" of a port where nothing listens.
std::string NowhereHost();

// Dispatches the UI thread's events until the process is back to the threads it had after loading, so
// the worker threads an input started have ended; gives up after limitMs.
void PumpUntilWorkersEnd(int limitMs = 10000);

// Message boxes shown so far.
int BoxCount();

}  // namespace fuzzharness
