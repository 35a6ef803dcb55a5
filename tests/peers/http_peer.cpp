/*
 * Runs an HTTP server on a loopback port the kernel picks. The constructor binds and starts
 * AcceptLoop, which hands each accepted socket to a thread of its own running Serve. Serve reads
 * one request head and its Content-Length body, records it, asks the current script for a Reply
 * and writes it, possibly chunked, paused, cut short, repeated or withheld. stopping_, script_,
 * requests_ and connections_ are shared under mutex_. The polling loops and the waits on stopped_
 * end once the destructor sets stopping_; the destructor then joins the acceptor before the
 * connection threads.
 */
#include "http_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tls_identity.h"

namespace peers {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Words are split on single spaces. With index 1, "GET /x HTTP/1.1" gives "/x"; the last word runs
// to the line's end, and a missing word gives an empty string.
std::string Word(const std::string& line, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = line.find(' ', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return line.substr(start, line.find(' ', start) - start);
}

// One accepted connection, plain or under TLS.
class Channel {
public:
    explicit Channel(int socket) : socket_(socket) {}
    ~Channel() {
        if (ssl_) SSL_free(ssl_);
        ::close(socket_);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool StartTls(SSL_CTX* context) {
        timeval limit{5, 0};  // a client that stalls mid-handshake cannot hold the peer
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        // The timeouts stay on the socket, so later TLS reads and writes also give up after 5 s.
        if (!context || !(ssl_ = SSL_new(context))) return false;
        SSL_set_fd(ssl_, socket_);
        return SSL_accept(ssl_) == 1;
    }
    int Socket() const { return socket_; }
    // TLS may already hold decrypted bytes that the socket no longer shows to poll; readMore skips
    // poll while this is true.
    bool Buffered() const { return ssl_ && SSL_pending(ssl_) > 0; }
    long Read(char* buffer, size_t size) {
        return ssl_ ? SSL_read(ssl_, buffer, static_cast<int>(size)) : ::recv(socket_, buffer, size, 0);
    }
    bool Write(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // With MSG_NOSIGNAL, a client that already hung up makes send fail rather than raise
            // SIGPIPE, and Write returns false.
            long n = ssl_ ? SSL_write(ssl_, data.data() + sent, static_cast<int>(data.size() - sent))
                          : ::send(socket_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    void EndWriting() {
        // Only the writing side closes, so the client sees the end while the peer can still drain
        // what the client sends.
        if (ssl_) SSL_shutdown(ssl_);
        ::shutdown(socket_, SHUT_WR);
    }

private:
    int socket_;
    SSL* ssl_ = nullptr;
};

bool HasHeader(const std::vector<std::string>& headers, const std::string& name) {
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& h) {
        return Lower(h.substr(0, h.find(':'))) == Lower(name);
    });
}

}  // namespace

std::string RecordedRequest::Method() const { return Word(requestLine, 0); }
std::string RecordedRequest::Target() const { return Word(requestLine, 1); }

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    for (const std::string& h : headers) {
        size_t colon = h.find(':');
        // Lines without a colon are skipped; " text/html " after the colon comes back as
        // "text/html".
        if (colon != std::string::npos && Lower(h.substr(0, colon)) == Lower(name)) return Trim(h.substr(colon + 1));
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const std::string& h : headers) names.push_back(h.substr(0, h.find(':')));
    return names;
}

Reply Reply::Ok(std::string body) {
    Reply r;
    r.body = std::move(body);
    return r;
}

Reply Reply::Status(std::string statusLine, std::string body) {
    Reply r;
    r.statusLine = std::move(statusLine);
    r.body = std::move(body);
    return r;
}

Reply Reply::Redirect(int status, std::string location) {
    Reply r;
    r.statusLine = "HTTP/1.1 " + std::to_string(status) + " Moved";
    r.headers.push_back("Location: " + location);
    r.body = "moved";
    return r;
}

HttpPeer::HttpPeer(Transport transport) : transport_(transport) {
    // A default Reply is "HTTP/1.1 200 OK" with an empty body, sent with Content-Length: 0.
    script_ = [](const RecordedRequest&) { return Reply{}; };
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0) {
        ADD_FAILURE() << "peer cannot listen: " << std::strerror(errno);
        // Without a listener no acceptor starts and Port stays 0; the destructor copes, because
        // acceptor_ is then not joinable.
        return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpPeer::~HttpPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The acceptor is joined first, so no connection thread is added after the list has been
    // taken.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // Joined outside the lock, because connection threads take mutex_ until they return.
    for (std::thread& t : connections) t.join();
    ::close(listener_);
}

std::string HttpPeer::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::string HttpPeer::Url(const std::string& path) const {
    return (transport_ == Transport::Tls ? "https://" : "http://") + HostPort() + path;
}

void HttpPeer::Answer(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void HttpPeer::Answer(Reply reply) {
    Answer([reply](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> HttpPeer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

RecordedRequest HttpPeer::Single() const {
    std::vector<RecordedRequest> all = Requests();
    EXPECT_EQ(all.size(), 1u) << "requests received";
    // EXPECT_EQ lets the test go on. With no request, an empty one is returned; with several, the
    // latest.
    return all.empty() ? RecordedRequest{} : all.back();
}

void HttpPeer::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        // Polling 20 ms at a time keeps stopping_ checked even when no client connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, socket] { Serve(socket); });
    }
}

void HttpPeer::Serve(int socket) {
    Channel channel(socket);
    if (transport_ == Transport::Tls && !channel.StartTls(TlsServerContext())) return;
    std::string received;
    auto readMore = [&]() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return false;
            }
            pollfd p{channel.Socket(), POLLIN, 0};
            // Each wait lasts 20 ms so that stopping_ is seen promptly. One successful read
            // appends and returns true; a close or an error returns false.
            if (!channel.Buffered() && ::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            long n = channel.Read(buffer, sizeof buffer);
            if (n <= 0) return false;
            received.append(buffer, static_cast<size_t>(n));
            return true;
        }
    };
    size_t end;
    while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        // Whatever does not start like a request (a TLS hello, say) is hung up on at once.
        bool notHttp = !received.empty() && !std::isupper(static_cast<unsigned char>(received[0]));
        if (notHttp || !readMore()) return;
    }
    RecordedRequest request;
    std::string head = received.substr(0, end);
    size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    // start walks the CRLFs of the head. Each header runs from just after one CRLF to the next,
    // and the last runs to the head's end; a head of one line yields no headers.
    for (size_t start = lineEnd; start != std::string::npos && start < head.size();) {
        start += 2;
        size_t next = head.find("\r\n", start);
        request.headers.push_back(head.substr(start, next == std::string::npos ? std::string::npos : next - start));
        start = next;
    }
    size_t length = 0;
    // strtoul reads a malformed value as 0, so that request's body is empty.
    if (auto announced = request.Header("Content-Length")) length = std::strtoul(announced->c_str(), nullptr, 10);
    // Stops at the announced length, or when the client closes or the peer stops, which may leave
    // the body short. Bytes past the length are dropped: one request per connection.
    while (received.size() < end + 4 + length && readMore()) {
    }
    request.body = received.substr(end + 4, length);

    Script script;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        script = script_;
    }
    // The script runs outside the lock, so it may call Requests or Answer without deadlocking on
    // mutex_.
    Reply reply = script(request);

    if (reply.silent) {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
        return;
    }

    std::vector<std::string> headers = reply.headers;
    // Close framing adds no length. With Length framing, a Content-Length the script gave is kept
    // even if it disagrees with the body.
    if (reply.framing == Reply::Framing::Length && !HasHeader(headers, "Content-Length"))
        headers.push_back("Content-Length: " + std::to_string(reply.body.size()));
    if (reply.framing == Reply::Framing::Chunked) headers.push_back("Transfer-Encoding: chunked");
    headers.push_back("Connection: close");
    std::string out = reply.statusLine + "\r\n";
    for (const std::string& h : headers) out += h + "\r\n";
    out += "\r\n";

    // limit counts the body bytes sent: cutAfter when it is smaller than the body, otherwise the
    // whole body.
    size_t limit = std::min(reply.body.size(), reply.cutAfter.value_or(reply.body.size()));
    std::vector<std::string> pieces = {out};  // written one by one, chunks after their pause
    if (reply.framing == Reply::Framing::Chunked) {
        size_t sent = 0;
        for (size_t at = 0; at < reply.body.size(); at += reply.chunkSize) {
            std::string chunk = reply.body.substr(at, reply.chunkSize);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            std::string piece = size;
            // A cut chunk keeps its full announced size. With body "abcdefghij", chunk size 7 and
            // cutAfter 9, the pieces are "7\r\nabcdefg\r\n", then "3\r\nhi" and nothing more.
            size_t take = std::min(chunk.size(), limit - sent);
            piece += chunk.substr(0, take);
            sent += take;
            if (take < chunk.size() || (reply.cutAfter && sent == limit)) {
                pieces.push_back(piece);
                break;
            }
            pieces.push_back(piece + "\r\n");
        }
        // An empty body makes no chunks, so the last chunk travels with the head.
        if (!reply.cutAfter && !reply.endless) pieces.back() += "0\r\n\r\n";
    } else {
        pieces.front().append(reply.body, 0, limit);
    }
    const bool endless = reply.endless && reply.framing == Reply::Framing::Chunked && pieces.size() > 1;
    // An endless reply wraps from the last piece back to 1, so the head is sent once and the
    // chunks repeat.
    for (size_t i = 0; i < pieces.size(); i = endless && i + 1 == pieces.size() ? 1 : i + 1) {
        if (i > 0) {
            std::unique_lock lock(mutex_);
            // wait_for returns true only when stopping_ is set, which ends the connection during a
            // pause.
            if (stopped_.wait_for(lock, reply.chunkPause, [this] { return stopping_; })) return;
        }
        // A failed write ends only an endless reply; otherwise the remaining pieces are still
        // tried.
        if (!channel.Write(pieces[i]) && endless) return;
    }
    if (reply.cutAfter && reply.holdAfterCut) {
        std::unique_lock lock(mutex_);
        stopped_.wait(lock, [this] { return stopping_; });
        return;
    }
    channel.EndWriting();
    // Let the client read everything before the socket goes away.
    pollfd p{channel.Socket(), POLLIN, 0};
    char drain[256];
    // Reads until the client closes, an error occurs, or 200 ms pass with nothing to read; the
    // Channel then closes the socket.
    while (::poll(&p, 1, 200) > 0 && ::recv(channel.Socket(), drain, sizeof drain, 0) > 0) {
    }
}

}  // namespace peers
