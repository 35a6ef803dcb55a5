#pragma once
// An HTTP server on 127.0.0.1 for tests: it records every request exactly as it arrived and answers with
// whatever the test scripts, down to broken framing. One request per connection.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace peers {

struct RecordedRequest {
    std::string requestLine;           // "GET /x HTTP/1.1"
    std::vector<std::string> headers;  // the header lines in order, without line ends
    std::string body;                  // as many bytes as Content-Length announced

    std::string Method() const;
    std::string Target() const;
    // The value of the first header of that name (letter case ignored), trimmed; std::nullopt when absent.
    std::optional<std::string> Header(const std::string& name) const;
    // The header names in order, as written.
    std::vector<std::string> HeaderNames() const;
};

struct Reply {
    enum class Framing {
        Length,   // Content-Length added unless the headers hold one
        Chunked,  // Transfer-Encoding: chunked added, the body sent in chunks of chunkSize
        Close,    // no length: the body ends when the connection closes
    };
    std::string statusLine = "HTTP/1.1 200 OK";
    std::vector<std::string> headers;
    std::string body;
    Framing framing = Framing::Length;
    std::size_t chunkSize = 7;
    // Close the connection after this many body bytes (the announced length stays).
    std::optional<std::size_t> cutAfter;
    // Answer nothing at all; the connection stays open until the peer stops.
    bool silent = false;
    // After cutAfter body bytes, keep the connection open without a word instead of closing it.
    bool holdAfterCut = false;
    // With chunked framing: wait this long before sending each chunk (the head goes at once).
    std::chrono::milliseconds chunkPause{0};
    // With chunked framing: the body's chunks over and over, never the last chunk, until the client hangs
    // up or the peer stops.
    bool endless = false;

    static Reply Ok(std::string body);
    static Reply Status(std::string statusLine, std::string body = {});
    static Reply Redirect(int status, std::string location);
};

class HttpPeer {
public:
    using Script = std::function<Reply(const RecordedRequest&)>;

    enum class Transport { Plain, Tls };

    // Answers every request with an empty 200 until scripted. A TLS peer presents a self-signed
    // certificate for 127.0.0.1, found in TlsCertificateFile (tls_identity.h).
    explicit HttpPeer(Transport transport = Transport::Plain);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    int Port() const { return port_; }
    // "127.0.0.1:port"
    std::string HostPort() const;
    // "http://127.0.0.1:port" + path ("https://" for a TLS peer)
    std::string Url(const std::string& path) const;

    void Answer(Script script);
    void Answer(Reply reply);

    std::vector<RecordedRequest> Requests() const;
    // The only request so far; fails the test when there is not exactly one.
    RecordedRequest Single() const;

private:
    void AcceptLoop();
    void Serve(int socket);

    Transport transport_;
    int listener_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    Script script_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace peers
