#pragma once
// The real main window loaded once in-process (offscreen) for the fuzz targets that drive the program's
// handlers: its server is a loopback peer, the application-data folder a fresh one in the temporary folder
// ($TMPDIR), the list host the given one, and every message box is answered at once. Once loaded, the
// window is hidden: runs change it without paying for painting it.
#include <functional>
#include <string>

namespace fuzzharness {

void LoadMainWindow(const std::string& listHost);

// "127.0.0.1:port" of a port where nothing listens.
std::string NowhereHost();

// Does work on a worker thread made once at load, while the UI thread dispatches its events; returns when
// the work is done.
void RunOnWorker(const std::function<void()>& work);

// Dispatches the UI thread's events until the process is back to the threads it had after loading, so
// the worker threads an input started have ended; gives up after limitMs.
void PumpUntilWorkersEnd(int limitMs = 10000);

// Message boxes shown so far.
int BoxCount();

}  // namespace fuzzharness
