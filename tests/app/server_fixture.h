#pragma once
// The main window loaded in-process against servers of the test's own: the program's server on an
// ephemeral port, a list server that publishes an empty list, and an application-data folder in /tmp.
// Message boxes are recorded and answered at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "http_peer.h"
#include "platform/form/message_box.h"
#include "tcp_peer.h"

class ServerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

public:
    static peers::TcpPeer* server;
    static peers::HttpPeer* lists;
    static std::string dataFolder;  // with no trailing "/"
    static std::vector<form::MessageBoxCall> boxes;
};

// Threads of this process that carry its own name: the main thread and every thread started without a
// name of its own (workers, peers), but not the toolkit's named threads, such as its pool's.
int ProgramThreads();

// The paging state the user sees: CurrentPage, the page label and both paging buttons.
struct Paging {
    int page;
    std::string label;
    bool prevDisabled;
    bool nextDisabled;
    bool operator==(const Paging&) const = default;
};
void PrintTo(const Paging& p, std::ostream* out);
Paging ShownPaging();

// Dispatches the UI thread's events until done() holds or the limit has passed.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));
