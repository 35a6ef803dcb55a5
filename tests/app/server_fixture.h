#pragma once
// The main window loaded in-process against servers of the test's own: the program's server on an
// ephemeral port, a list server that publishes an empty list, and an application-data folder in /tmp.
// Message boxes are recorded and answered at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// Dispatches the UI thread's events until done() holds or the limit has passed.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));
