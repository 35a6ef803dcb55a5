/*
 * A loopback TCP server for tests that runs one background thread. The constructor binds a
 * listener to a kernel-chosen port and starts Run. Run polls the listener, a self-pipe and each
 * open connection, accepts newcomers and appends whatever arrives to that connection's record. All
 * connection state is guarded by mutex_, and every change notifies changed_, which the Wait
 * methods block on with a deadline. Close and the destructor must reach the blocked poll, so they
 * write a byte to the pipe. Connections are only ever appended, so an index keeps naming the same
 * connection.
 */
#include "tcp_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace peers {
namespace {

// Binding port 0 lets the kernel pick a free port, which getsockname then reads back into *port.
// With listen_ false the socket holds the port without accepting, so a connect to it is refused.
// Any failure closes the socket and throws.
int ListenOnLoopback(int* port, bool listen_) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (listen_ && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

TcpPeer::TcpPeer() {
    listener_ = ListenOnLoopback(&port_, true);
    // The pipe is non-blocking so Run can drain it without stalling, and a byte written to its
    // write end wakes poll.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    // The thread is started last because Run uses listener_ and wake_ at once.
    thread_ = std::thread([this] { Run(); });
}

TcpPeer::~TcpPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Run only sees stopping_ at the top of its loop, and its poll has no timeout, so without this
    // byte join would wait forever.
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
    thread_.join();
    // Sockets are closed only after the join, so none is closed while poll still watches it.
    for (Connection& c : connections_) {
        if (c.socket >= 0) ::close(c.socket);
    }
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TcpPeer::Run() {
    for (;;) {
        // Slot 0 is the wake pipe and slot 1 the listener; connections start at slot 2, and which
        // maps slot k+2 back to its connection index.
        std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        std::vector<std::size_t> which;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (std::size_t i = 0; i < connections_.size(); ++i) {
                Connection& c = connections_[i];
                if (c.serverClosed && c.socket >= 0) {  // closed here, where no poll is watching it
                    ::close(c.socket);
                    c.socket = -1;
                }
                // A connection closed by either side leaves the poll set, but a client-closed
                // socket stays open until Close or destruction.
                if (c.socket >= 0 && !c.clientClosed && !c.serverClosed) {
                    watched.push_back({c.socket, POLLIN, 0});
                    which.push_back(i);
                }
            }
        }
        // Poll runs without the lock so test calls can proceed meanwhile. EINTR retries, while any
        // other error ends the thread.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        char buffer[4096];
        // Every wake byte is drained, or the pipe would stay readable and poll would return at
        // once forever.
        while (::read(wake_[0], buffer, sizeof buffer) > 0) {
        }
        if (watched[1].revents & POLLIN) {
            // Only one connection is accepted per round; another pending one keeps the listener
            // readable and is taken next round.
            const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) {
                std::lock_guard lock(mutex_);
                Connection accepted;
                accepted.socket = socket;
                connections_.push_back(accepted);
            }
            changed_.notify_all();
        }
        for (std::size_t k = 0; k < which.size(); ++k) {
            if (watched[k + 2].revents == 0) continue;
            std::lock_guard lock(mutex_);
            Connection& c = connections_[which[k]];
            // A Close between poll and here has already shut the socket; it is skipped now and
            // closed at the top of the next round.
            if (c.serverClosed) continue;
            // MSG_DONTWAIT keeps a spurious readiness from blocking the thread while it holds the
            // lock. At most 4096 bytes are read per round, and anything left wakes the next poll.
            const ssize_t n = ::recv(c.socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                c.received.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // End of stream (0) or a hard error both count as the client closing; EAGAIN and
                // EINTR only mean nothing to read yet.
                c.clientClosed = true;
            }
            changed_.notify_all();
        }
    }
}

// The caller must hold mutex_; an index not yet accepted gives null.
TcpPeer::Connection* TcpPeer::At(std::size_t connection) {
    return connection < connections_.size() ? &connections_[connection] : nullptr;
}

std::size_t TcpPeer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

bool TcpPeer::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return connections_.size() >= count; });
}

std::string TcpPeer::WaitForBytes(std::size_t size, std::size_t connection, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate stays false until the connection exists, so a test may wait on one not yet
    // accepted. On timeout the bytes so far are returned, possibly fewer than size, or empty if
    // the connection never appeared.
    changed_.wait_for(lock, limit, [&] { return At(connection) && At(connection)->received.size() >= size; });
    return At(connection) ? At(connection)->received : std::string();
}

bool TcpPeer::ClientClosed(std::size_t connection) const {
    std::lock_guard lock(mutex_);
    return connection < connections_.size() && connections_[connection].clientClosed;
}

bool TcpPeer::WaitForClientClose(std::size_t connection, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return At(connection) && At(connection)->clientClosed; });
}

bool TcpPeer::Send(const std::string& bytes, std::size_t connection) {
    std::lock_guard lock(mutex_);
    Connection* c = At(connection);
    if (c == nullptr || c->serverClosed) return false;
    // A partial send counts as failure, and MSG_NOSIGNAL turns a send to a closed peer into an
    // error instead of SIGPIPE.
    return ::send(c->socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void TcpPeer::Close(std::size_t connection) {
    std::lock_guard lock(mutex_);
    Connection* c = At(connection);
    if (c == nullptr || c->serverClosed) return;
    c->serverClosed = true;
    ::shutdown(c->socket, SHUT_RDWR);
    const char byte = 0;
    (void)!::write(wake_[1], &byte, 1);
}

// The socket is closed before returning, so nothing holds the port.
int TcpPeer::UnusedPort() {
    int port = 0;
    ::close(ListenOnLoopback(&port, false));
    return port;
}

}  // namespace peers
