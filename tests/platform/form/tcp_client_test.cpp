// The connection control against a real server on 127.0.0.1: connect, data arrival in chunks, send,
// the server's close, and the end of the control with its window.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/form/startup.h"
#include "platform/form/tcp_client.h"
#include "platform/form/windows.h"
#include "platform/wm/wm.h"
#include "tcp_peer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClientId = 7;

std::vector<std::string> chunks;
std::function<void()> duringData;  // runs inside the data handler, after the chunk is recorded

std::string AsString(const ByteBuffer& b) { return std::string(b.begin(), b.end()); }

ControlRef Client();

void OnData() {
    chunks.push_back(AsString(form::TcpClientData(Client())));
    if (duringData) duringData();
}

const form::WindowTemplate& Window() {
    static const form::WindowTemplate t = [] {
        form::WindowTemplate w;
        w.name = "client";
        w.width = 200;
        w.height = 100;
        w.controls = {{.id = kClientId, .kind = kit::ControlKind::TcpClient, .onData = &OnData}};
        return w;
    }();
    return t;
}

ControlRef Client() { return {form::LoadedWindowId(Window()), kClientId}; }

// Dispatches the UI thread's events until done() holds or the limit has passed.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::string Joined() {
    std::string all;
    for (const std::string& c : chunks) all += c;
    return all;
}

class TcpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        form::StartFormRuntime();
        chunks.clear();
        duringData = nullptr;
        ASSERT_NE(form::LoadStartWindow(&Window()), 0);
    }
    void TearDown() override {
        duringData = nullptr;
        while (const int id = form::LoadedWindowId(Window())) wm::DestroyWindow(form::WindowHandleOf(id));
    }

    peers::TcpPeer server_;
};

TEST_F(TcpClientTest, ConnectResults) {
    EXPECT_EQ(form::TcpClientConnect(Client(), "", server_.Port()), 0);
    EXPECT_FALSE(form::TcpClientConnected(Client()));
    EXPECT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", peers::TcpPeer::UnusedPort()), 0);
    EXPECT_EQ(form::TcpClientConnect(Client(), "no-such-host.invalid", server_.Port()), 0);
    EXPECT_EQ(form::TcpClientConnect({0, kClientId}, "127.0.0.1", server_.Port()), 0);  // no such control
    EXPECT_EQ(server_.Connections(), 0u);

    EXPECT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    EXPECT_TRUE(form::TcpClientConnected(Client()));
    // A name is resolved; the socket held before is closed.
    EXPECT_EQ(form::TcpClientConnect(Client(), "localhost", server_.Port()), 1);
    ASSERT_TRUE(server_.WaitForConnections(2));
    EXPECT_TRUE(server_.WaitForClientClose(0));
    EXPECT_FALSE(server_.ClientClosed(1));
    // A failed connect leaves the control without a connection.
    EXPECT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", peers::TcpPeer::UnusedPort()), 0);
    EXPECT_TRUE(server_.WaitForClientClose(1));
    EXPECT_FALSE(form::TcpClientConnected(Client()));
    EXPECT_EQ(form::TcpClientSend(Client(), "x"), 0);
}

TEST_F(TcpClientTest, ConnectThatIsNeverAnsweredFailsAfterTheTimeOut) {
    // A listener whose queue is full: the system drops further connection requests unanswered.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), size), 0);

    // Nothing answers there: a connect of our own stays pending rather than being refused.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_NE(connect(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(errno, EINPROGRESS);
    std::this_thread::sleep_for(500ms);
    int error = 0;
    socklen_t errorSize = sizeof error;
    getsockopt(probe, SOL_SOCKET, SO_ERROR, &error, &errorSize);
    ASSERT_EQ(error, 0);
    close(probe);

    // The control gives up after its time-out instead of waiting for ever.
    EXPECT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", ntohs(address.sin_port)), 0);
    EXPECT_FALSE(form::TcpClientConnected(Client()));
    close(filler);
    close(listener);
}

TEST_F(TcpClientTest, SendGivesTheBytesExactly) {
    EXPECT_EQ(form::TcpClientSend(Client(), "before"), 0);  // not connected
    ASSERT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    EXPECT_EQ(form::TcpClientSend(Client(), ""), 1);
    const std::string big(300000, '\xB5');  // more than one send call's worth
    EXPECT_EQ(form::TcpClientSend(Client(), "\xCB\xA2----1"), 1);
    EXPECT_EQ(form::TcpClientSend(Client(), big), 1);
    // From a worker thread too: the send is handed to the UI thread.
    std::atomic<int> fromWorker{-1};
    std::thread worker([&] { fromWorker = form::TcpClientSend(Client(), "end"); });
    ASSERT_TRUE(PumpUntil([&] { return fromWorker != -1; }));
    worker.join();
    EXPECT_EQ(fromWorker, 1);
    const std::string expected = "\xCB\xA2----1" + big + "end";
    EXPECT_EQ(server_.WaitForBytes(expected.size()), expected);
}

TEST_F(TcpClientTest, EachArrivalIsOneChunkReadableOnlyInsideTheHandler) {
    ASSERT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    ASSERT_TRUE(server_.WaitForConnections(1));
    const std::string withNul("ab\0cd", 5);
    ASSERT_TRUE(server_.Send(withNul));
    ASSERT_TRUE(PumpUntil([] { return !chunks.empty(); }));
    EXPECT_EQ(chunks, std::vector<std::string>{withNul});
    EXPECT_TRUE(form::TcpClientData(Client()).empty());

    // Much more than one read's worth arrives whole, in order, however it is cut.
    std::string big;
    for (int i = 0; i < 200000; ++i) big += static_cast<char>(i % 251);
    chunks.clear();
    ASSERT_TRUE(server_.Send(big));
    ASSERT_TRUE(PumpUntil([] { return Joined().size() >= 200000; }));
    EXPECT_EQ(Joined(), big);
}

TEST_F(TcpClientTest, ChunkArrivingWhileAHandlerWaitsIsItsOwn) {
    ASSERT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    ASSERT_TRUE(server_.WaitForConnections(1));
    std::string outerAfter;
    duringData = [&] {
        if (chunks.size() != 1) return;
        // A nested loop, as a message box runs one: the next arrival is handled inside it.
        server_.Send("second");
        PumpUntil([] { return chunks.size() == 2; });
        outerAfter = AsString(form::TcpClientData(Client()));
    };
    ASSERT_TRUE(server_.Send("first"));
    ASSERT_TRUE(PumpUntil([] { return chunks.size() == 2; }));
    EXPECT_EQ(chunks, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(outerAfter, "first");
}

TEST_F(TcpClientTest, AfterTheServerClosedSendsFailAndNoneRaisesSigpipe) {
    ASSERT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    ASSERT_TRUE(server_.WaitForConnections(1));
    EXPECT_FALSE(form::TcpClientClosedByServer(Client()));
    ASSERT_TRUE(server_.Send("last words"));
    server_.Close();
    // The close is known before the control has read up to it: no event is handled meanwhile.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!form::TcpClientClosedByServer(Client()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(form::TcpClientClosedByServer(Client()));
    EXPECT_TRUE(chunks.empty());

    // Every send fails from the first, though the system may still take its bytes; none kills the process.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    std::vector<int> results;
    for (int i = 0; i < 3; ++i) {
        results.push_back(form::TcpClientSend(Client(), "refresh"));
        std::this_thread::sleep_for(5ms);
    }
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));

    // What came before the close still arrives; the control keeps its socket and counts itself connected.
    ASSERT_TRUE(PumpUntil([] { return !chunks.empty(); }));
    PumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(Joined(), "last words");
    EXPECT_TRUE(form::TcpClientConnected(Client()));
    EXPECT_TRUE(form::TcpClientClosedByServer(Client()));
}

TEST_F(TcpClientTest, TheConnectionEndsWithItsWindow) {
    ASSERT_EQ(form::TcpClientConnect(Client(), "127.0.0.1", server_.Port()), 1);
    ASSERT_TRUE(server_.WaitForConnections(1));
    const ControlRef client = Client();
    wm::DestroyWindow(form::WindowHandleOf(client.window));
    EXPECT_TRUE(server_.WaitForClientClose(0));
    EXPECT_FALSE(form::TcpClientConnected(client));
    EXPECT_EQ(form::TcpClientSend(client, "x"), 0);
    // A window loaded afresh has a control of its own, not yet connected.
    ASSERT_NE(form::LoadStartWindow(&Window()), 0);
    EXPECT_FALSE(form::TcpClientConnected(Client()));
}

}  // namespace
