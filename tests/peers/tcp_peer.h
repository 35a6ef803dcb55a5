#pragma once
// A TCP server on 127.0.0.1 for tests: it accepts every connection, records the bytes each one brings
// exactly as they arrived, and sends or closes on the test's word.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peers {

class TcpPeer {
public:
    TcpPeer();
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int Port() const { return port_; }

    // Connections accepted so far, in order; connection indexes count from 0.
    std::size_t Connections() const;
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Waits until connection has received at least size bytes (or the limit has passed); what it holds.
    std::string WaitForBytes(std::size_t size, std::size_t connection = 0,
                             std::chrono::milliseconds limit = std::chrono::seconds(10));

    // True once the client has closed connection (its end of the stream was read).
    bool ClientClosed(std::size_t connection = 0) const;
    bool WaitForClientClose(std::size_t connection = 0, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Writes bytes on connection in one send call; false when it could not be written.
    bool Send(const std::string& bytes, std::size_t connection = 0);
    // Closes connection from the server's side.
    void Close(std::size_t connection = 0);

    // A port on 127.0.0.1 on which nothing listens: a connect there is refused.
    static int UnusedPort();

private:
    struct Connection {
        int socket = -1;
        std::string received;
        bool clientClosed = false;
        bool serverClosed = false;
    };

    void Run();
    Connection* At(std::size_t connection);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Connection> connections_;
    std::thread thread_;
};

}  // namespace peers
