#pragma once
// What the list and page benchmarks share: the application core in-process (the main window offscreen
// over a temporary data folder, a TCP peer as the program's server, an HTTP peer as the list and picture
// server), the floor's plain libcurl fetch, and medians of alternating rounds.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "curl_get.h"
#include "http_peer.h"
#include "tcp_peer.h"

namespace benchkit {

using Clock = std::chrono::steady_clock;

struct Core {
    peers::TcpPeer server;  // the program's server; connection 0 is the main window's
    peers::HttpPeer web;    // the list and picture server
    std::string dataFolder; // with no trailing "/"
};

// Loads the main window against the two peers; the web peer answers with script. Call once.
Core& StartCore(peers::HttpPeer::Script script);

// Removes the data folder and leaves at once (workers may still wait on the UI thread).
[[noreturn]] void Finish(const Core& core);

// Runs the UI thread's event loop until done() holds, checking it after every event the loop handles
// (no polling sleep), or until the limit passes. False on the limit.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
// Runs the event loop for the given time.
void RunFor(std::chrono::milliseconds time);

// Median of the values.
double Median(std::vector<double> values);

// Prints the closing row: "row <name> <ratio> ≤<goal> <met|short>".
void PrintRow(const char* name, double ratio, double goal);

}  // namespace benchkit
