#include "platform/form/tcp_client.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/kit/ui_thread.h"

namespace form {
namespace {

// One read pass stops here even when more keeps coming, so a server that never pauses cannot hold the
// UI thread; what is left raises the next chunk.
constexpr std::size_t kMaxChunk = 1 << 20;
constexpr std::size_t kReadSize = 1024;

struct Client {
    kit::Handler onData = nullptr;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::vector<const ByteBuffer*> chunks;  // the chunk of every data event under way, innermost last
};

using ClientMap = std::map<std::pair<int, int>, std::shared_ptr<Client>>;

// UI thread only.
ClientMap& Clients() {
    static auto* clients = new ClientMap;
    return *clients;
}

std::shared_ptr<Client> Find(ControlRef ref) {
    const auto found = Clients().find({ref.window, ref.control});
    return found == Clients().end() ? nullptr : found->second;
}

void StopWatching(Client& client) {
    if (client.notifier == nullptr) return;
    client.notifier->setEnabled(false);
    client.notifier->deleteLater();  // it may be the sender of the signal being handled
    client.notifier = nullptr;
}

void CloseSocket(Client& client) {
    StopWatching(client);
    if (client.fd >= 0) close(client.fd);
    client.fd = -1;
}

bool ResolveIpv4(const Text& host, in_addr* address) {
    if (inet_aton(host.c_str(), address) != 0) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Waits until fd is ready for events or the deadline has passed; true when ready.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

// A connected non-blocking socket, or -1.
int OpenConnection(const in_addr& address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    peer.sin_addr = address;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        int error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            socklen_t size = sizeof error;
            error = WaitFor(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                        ? error
                        : ETIMEDOUT;
        }
        if (error != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

// Whether the server has closed the connection (or it broke): its end of the stream has arrived, read or
// not. A send after that may still be taken by the system, but reaches no one.
bool ClosedByServer(int fd) {
    pollfd watched{fd, POLLRDHUP, 0};
    while (poll(&watched, 1, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Everything pending on the socket: one read of the pending size (at least one byte), then reads of
// kReadSize until none is left. ended is set when the server has closed the connection (or it broke).
ByteBuffer ReadPending(int fd, bool* ended) {
    int pending = 0;
    if (ioctl(fd, FIONREAD, &pending) != 0) pending = 0;
    ByteBuffer chunk;
    std::size_t want = static_cast<std::size_t>(std::max(pending, 1));
    while (chunk.size() < kMaxChunk) {
        const std::size_t had = chunk.size();
        chunk.resize(had + want);
        const ssize_t n = recv(fd, chunk.data() + had, want, 0);
        chunk.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            *ended = true;
            break;
        }
        want = kReadSize;
    }
    return chunk;
}

void Raise(Client& client, const ByteBuffer& chunk) {
    if (client.onData == nullptr) return;
    client.chunks.push_back(&chunk);
    client.onData();  // may run nested loops, send, reconnect, or see the window go
    client.chunks.pop_back();
}

void OnReadable(ControlRef ref) {
    const std::shared_ptr<Client> client = Find(ref);
    if (!client || client->fd < 0) return;
    bool ended = false;
    const ByteBuffer chunk = ReadPending(client->fd, &ended);
    // The server's close ends the watching: the socket stays, the control still counts itself connected,
    // and its sends report failure from here.
    if (ended) StopWatching(*client);

    if (!chunk.empty()) Raise(*client, chunk);
}

template <class Result, class Use>
Result WithClient(ControlRef ref, Result none, Use use) {
    Result result = none;
    kit::RunOnUiThread([&] {
        if (const std::shared_ptr<Client> client = Find(ref)) result = use(*client);
    });
    return result;
}

}  // namespace

int TcpClientConnect(ControlRef ref, const Text& host, int port) {
    return WithClient(ref, 0, [&](Client& client) {
        CloseSocket(client);
        in_addr address{};
        if (host.empty() || !ResolveIpv4(host, &address)) return 0;
        client.fd = OpenConnection(address, std::max(port, 1));
        if (client.fd < 0) return 0;
        client.notifier = new QSocketNotifier(client.fd, QSocketNotifier::Read);
        QObject::connect(client.notifier, &QSocketNotifier::activated, client.notifier,
                         [ref] { OnReadable(ref); });
        return 1;
    });
}

void RaiseTcpClientData(ControlRef ref, const ByteBuffer& chunk) {
    // The client is held for the event: a handler may see its window go.
    if (const std::shared_ptr<Client> client = Find(ref)) Raise(*client, chunk);
}

int TcpClientSend(ControlRef ref, const Text& data) {
    return WithClient(ref, 0, [&](Client& client) {
        if (client.fd < 0) return 0;
        const bool closed = ClosedByServer(client.fd);
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = send(client.fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket's buffer is full: wait for room as a blocking send would, within reason.
                const auto deadline =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
                if (!WaitFor(client.fd, POLLOUT, deadline)) return 0;
            } else {
                return 0;
            }
        }
        return closed ? 0 : 1;
    });
}

ByteBuffer TcpClientData(ControlRef ref) {
    return WithClient(ref, ByteBuffer(), [](Client& client) {
        return client.chunks.empty() ? ByteBuffer() : *client.chunks.back();
    });
}

bool TcpClientConnected(ControlRef ref) {
    return WithClient(ref, false, [](Client& client) { return client.fd >= 0; });
}

bool TcpClientClosedByServer(ControlRef ref) {
    return WithClient(ref, false, [](Client& client) { return client.fd >= 0 && ClosedByServer(client.fd); });
}

void CreateTcpClient(ControlRef ref, kit::Handler onData) {
    kit::RunOnUiThread([&] {
        auto client = std::make_shared<Client>();
        client->onData = onData;
        std::shared_ptr<Client>& slot = Clients()[{ref.window, ref.control}];
        if (slot) CloseSocket(*slot);
        slot = std::move(client);
    });
}

void DestroyTcpClients(int windowId) {
    kit::RunOnUiThread([&] {
        auto& clients = Clients();
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->first.first == windowId) {
                CloseSocket(*it->second);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    });
}

}  // namespace form
