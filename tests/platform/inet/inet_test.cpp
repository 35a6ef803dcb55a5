// The internet layer against real HTTP peers on 127.0.0.1.
#include "platform/inet/inet.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http_peer.h"
#include "tls_identity.h"

// These names follow the linker's wrap convention: calls to curl_multi_perform reach
// __wrap_curl_multi_perform, and __real_curl_multi_perform reaches the library's own function.
extern "C" CURLMcode __real_curl_multi_perform(CURLM* multi, int* running);
extern "C" CURLMcode __wrap_curl_multi_perform(CURLM* multi, int* running);

using namespace inet;
using peers::HttpPeer;
using peers::Reply;

namespace {

// The inputs of one request, defaulting to a direct GET of "/" on 127.0.0.1. Port 0 is meant to be
// replaced with a peer's port, which To does.
struct Call {
    const char* agent = "TestAgent/1";
    std::uint32_t access = INTERNET_OPEN_TYPE_DIRECT;
    const char* proxy = nullptr;
    const char* bypass = nullptr;
    std::string server = "127.0.0.1";
    int port = 0;
    std::string verb = "GET";
    std::string object = "/";
    // INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS is in the defaults, so a redirect from http to https
    // is followed unless a test clears it.
    std::uint32_t flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    std::string headers;
    std::string body;
};

// Records what Perform saw. sent is the send's result. body and readSizes hold the bytes and the
// size of each nonzero read. readEndedCleanly says whether the final zero-byte read succeeded.
// queried and raw hold the result of the raw-header query.
struct Outcome {
    bool sent = false;
    std::string body;
    bool readEndedCleanly = false;
    std::uint32_t readError = 0;  // why the reads ended early
    std::vector<std::uint32_t> readSizes;
    bool queried = false;
    std::string raw;
};

// The transfer loop's curl_multi_perform (wrapped at link time) fails with this unless it is CURLM_OK.
std::atomic<CURLMcode> failingMultiPerform{CURLM_OK};

// Opens the three handles in order, sends, reads in readSize pieces until a read returns zero
// bytes, queries the raw headers, and closes the handles innermost first. Handle failures are only
// EXPECTed, so later calls receive null handles and fail on their own instead of ending the
// helper.
Outcome Perform(const Call& call, std::uint32_t readSize = 1024) {
    Outcome out;
    HINTERNET internet = InternetOpenA(call.agent, call.access, call.proxy, call.bypass, 0);
    EXPECT_NE(internet, nullptr);
    HINTERNET connect = InternetConnectA(internet, call.server.c_str(), call.port, nullptr, nullptr,
                                         INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_NE(connect, nullptr);
    HINTERNET request =
        HttpOpenRequestA(connect, call.verb.c_str(), call.object.c_str(), "HTTP/1.1", nullptr, nullptr, call.flags, 0);
    EXPECT_NE(request, nullptr);
    out.sent = HttpSendRequestA(request, call.headers.c_str(), static_cast<std::uint32_t>(call.headers.size()),
                                call.body.empty() ? nullptr : call.body.data(),
                                static_cast<std::uint32_t>(call.body.size()));
    std::vector<char> buffer(readSize);
    for (;;) {
        std::uint32_t n = 0;
        bool ok = InternetReadFile(request, buffer.data(), readSize, &n);
        // A zero-byte read marks the end. Success means the body ended as framed. Failure stores
        // GetLastError in readError, which otherwise stays 0.
        if (n == 0) {
            out.readEndedCleanly = ok;
            if (!ok) out.readError = GetLastError();
            break;
        }
        out.readSizes.push_back(n);
        out.body.append(buffer.data(), n);
    }
    // length goes in as the buffer size and comes back as the count written, so raw is cut to it.
    // On failure raw is left empty.
    std::string raw(5000, ' ');
    std::uint32_t length = 5000;
    out.queried = HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &length, nullptr);
    out.raw = out.queried ? raw.substr(0, length) : "";
    InternetCloseHandle(request);
    InternetCloseHandle(connect);
    InternetCloseHandle(internet);
    return out;
}

void SetReceiveTimeout(std::uint32_t ms) {
    // The handle is null because receive time-outs are taken only process-wide; the time-out test
    // shows that setting one on a handle is refused.
    EXPECT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
}

// The body in chunks of size bytes, each after a pause.
Reply Chunks(const std::string& body, std::size_t size, std::chrono::milliseconds pause) {
    Reply reply = Reply::Ok(body);
    reply.framing = Reply::Framing::Chunked;
    reply.chunkSize = size;
    reply.chunkPause = pause;
    return reply;
}

// Returns a default Call aimed at the peer's port and the given object.
Call To(const HttpPeer& peer, const std::string& object = "/") {
    Call call;
    call.port = peer.Port();
    call.object = object;
    return call;
}

}  // namespace

CURLMcode __wrap_curl_multi_perform(CURLM* multi, int* running) {
    // A failure code stored by a test makes every call return it without doing any transfer work;
    // CURLM_OK passes the call through to the library. The value is loaded atomically on each
    // call.
    const CURLMcode failure = failingMultiPerform.load();
    return failure != CURLM_OK ? failure : __real_curl_multi_perform(multi, running);
}

// The caller's headers come as one CR LF separated string whose last line has no CR LF. They go
// out in order after Host and User-Agent, with the empty-valued header and both Cookie lines kept
// exactly as given.
TEST(Inet, SendsTheRequestLineAndTheCallersHeadersExactly) {
    HttpPeer peer;
    Call call = To(peer, "/list/all.txt?x=1");
    call.headers = "Referer: http://h/\r\nAccept: */*\r\nX-Empty:\r\nCookie: a=1\r\nCookie: b=2\r\nContent-Type: t/x";
    Perform(call);
    auto request = peer.Single();
    EXPECT_EQ(request.requestLine, "GET /list/all.txt?x=1 HTTP/1.1");
    EXPECT_EQ(request.headers,
              (std::vector<std::string>{"Host: " + peer.HostPort(), "User-Agent: TestAgent/1", "Referer: http://h/",
                                        "Accept: */*", "X-Empty:", "Cookie: a=1", "Cookie: b=2", "Content-Type: t/x"}));
    EXPECT_EQ(request.body, "");
}

// With no extra headers only Host and User-Agent go out. With a null agent, the caller's lowercase
// user-agent is the only agent header, and X-B after the blank line is still sent.
TEST(Inet, AddsNoHeaderOfItsOwnBeyondHostAndAgent) {
    HttpPeer peer;
    Perform(To(peer));
    EXPECT_EQ(peer.Single().HeaderNames(), (std::vector<std::string>{"Host", "User-Agent"}));

    HttpPeer second;
    Call call = To(second);
    call.agent = nullptr;
    call.headers = "user-agent: Mine\r\n\r\nX-B: 2\r\n";  // the empty line is not sent
    Perform(call);
    EXPECT_EQ(second.Single().headers, (std::vector<std::string>{"Host: " + second.HostPort(), "user-agent: Mine", "X-B: 2"}));
}

// A lone CR or a lone LF also ends a header line. The agent is cut at its line break, so
// X-Injected never becomes a header, and X-A and X-C arrive as separate headers with their own
// values.
TEST(Inet, LineBreaksInsideHeaderTextNeverReachTheWire) {
    HttpPeer peer;
    Call call = To(peer);
    call.agent = "Agent\r\nX-Injected: 1";
    call.headers = "X-A: 1\nX-B: 2\rX-C: 3";
    Perform(call);
    auto request = peer.Single();
    EXPECT_EQ(request.Header("User-Agent"), "Agent");
    EXPECT_FALSE(request.Header("X-Injected"));
    EXPECT_EQ(request.Header("X-A"), "1");
    EXPECT_EQ(request.Header("X-C"), "3");
}

// Content-Length goes with every body, including an empty POST ("0") and a GET that carries one.
// No Expect, Content-Type or Accept header is added.
TEST(Inet, BodiesGoWithTheirLengthAndNothingElse) {
    struct Case {
        std::string verb, body, expectedLength;
    } cases[] = {{"POST", "a=1&b=2", "7"}, {"POST", "", "0"}, {"GET", "xyz", "3"}};
    for (const Case& c : cases) {
        HttpPeer peer;
        Call call = To(peer);
        call.verb = c.verb;
        call.body = c.body;
        Perform(call);
        auto request = peer.Single();
        EXPECT_EQ(request.Method(), c.verb);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.Header("Content-Length"), c.expectedLength);
        EXPECT_FALSE(request.Header("Expect"));
        EXPECT_FALSE(request.Header("Content-Type"));
        EXPECT_FALSE(request.Header("Accept"));
    }
}

// 3000 bytes read 1024 at a time arrive as 1024, 1024 and 952 (3000 − 2048), and then a zero-byte
// read ends cleanly. The NUL at offset 1500 shows the bytes are passed through unchanged.
TEST(Inet, ReadsDeliverAtMostTheAskedSizeUntilZero) {
    HttpPeer peer;
    std::string body(3000, 'x');
    body[1500] = '\0';
    peer.Answer(Reply::Ok(body));
    Outcome out = Perform(To(peer));
    EXPECT_TRUE(out.sent);
    EXPECT_EQ(out.body, body);
    EXPECT_EQ(out.readSizes, (std::vector<std::uint32_t>{1024, 1024, 952}));
    EXPECT_TRUE(out.readEndedCleanly);
}

// The body mixes CR LF with bytes that are not valid UTF-8, so any text conversion would show. A
// body read until the connection closes counts as complete. Both cut cases deliver only the first
// ten bytes and then an end that is not clean.
TEST(Inet, BodyFramings) {
    std::string body = "line 1\r\nline 2\r\n\xff\xfe invalid UTF-8";
    struct Case {
        const char* name;
        Reply::Framing framing;
        std::optional<size_t> cut;
        std::string expected;
        bool complete;
    } cases[] = {
        {"length", Reply::Framing::Length, std::nullopt, body, true},
        {"chunked", Reply::Framing::Chunked, std::nullopt, body, true},
        {"until close", Reply::Framing::Close, std::nullopt, body, true},
        {"cut inside a length", Reply::Framing::Length, 10, body.substr(0, 10), false},
        {"cut inside a chunk", Reply::Framing::Chunked, 10, body.substr(0, 10), false},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        Reply reply = Reply::Ok(body);
        reply.framing = c.framing;
        reply.cutAfter = c.cut;
        peer.Answer(reply);
        Outcome out = Perform(To(peer));
        EXPECT_TRUE(out.sent) << c.name;
        EXPECT_EQ(out.body, c.expected) << c.name;
        EXPECT_EQ(out.readEndedCleanly, c.complete) << c.name;
    }
}

// InternetTakeBody fails before a send. Afterwards it hands over only the bytes that reads have
// not yet delivered: after a 4-byte read of 20 bytes it gives the last 16, and of a body cut at 10
// it gives the 6 in between. Its result says whether the body was complete.
TEST(Inet, TakingTheBodyHandsOverWhatReadsWouldStillDeliver) {
    const std::string body = "0123456789abcdefghij";
    struct Case {
        const char* name;
        std::optional<size_t> cut;
        std::uint32_t readFirst;
        std::string expected;
        bool complete;
    } cases[] = {
        {"whole", std::nullopt, 0, body, true},
        {"after a read", std::nullopt, 4, body.substr(4), true},
        {"cut", 10, 0, body.substr(0, 10), false},
        {"cut, after a read", 10, 4, body.substr(4, 6), false},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        Reply reply = Reply::Ok(body);
        reply.cutAfter = c.cut;
        peer.Answer(reply);
        HINTERNET internet = InternetOpenA("TestAgent/1", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        HINTERNET connect = InternetConnectA(internet, "127.0.0.1", peer.Port(), nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET request = HttpOpenRequestA(connect, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
        // taken starts with three bytes. The expected contents below show that they are replaced,
        // not appended to.
        std::vector<std::uint8_t> taken{1, 2, 3};
        EXPECT_FALSE(InternetTakeBody(request, &taken)) << c.name << ": nothing sent yet";
        ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0)) << c.name;
        char first[8];
        std::uint32_t n = 0;
        if (c.readFirst > 0) {
            EXPECT_TRUE(InternetReadFile(request, first, c.readFirst, &n)) << c.name;
        }
        EXPECT_EQ(InternetTakeBody(request, &taken), c.complete) << c.name;
        EXPECT_EQ(std::string(taken.begin(), taken.end()), c.expected) << c.name;
        // Nothing is left to read: the end, or the early end again.
        EXPECT_EQ(InternetReadFile(request, first, sizeof first, &n), c.complete) << c.name;
        EXPECT_EQ(n, 0u) << c.name;
        InternetCloseHandle(request);
        InternetCloseHandle(connect);
        InternetCloseHandle(internet);
    }
}

// The peer writes an interim 100 Continue response, with a header of its own, ahead of the final
// status line. The raw headers must hold only the final response's lines, each ending in CR LF,
// with the spacing inside values kept and no blank line at the end.
TEST(Inet, RawHeadersAreTheFinalResponsesLinesEachEndedByCrLf) {
    HttpPeer peer;
    Reply reply = Reply::Status("HTTP/1.1 404 Not Found", "missing");
    reply.headers = {"Set-Cookie: a=1; Path=/", "Set-Cookie: b=2;", "X-Odd:  spaced  "};
    reply.statusLine = "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" + reply.statusLine;
    peer.Answer(reply);
    Outcome out = Perform(To(peer));
    EXPECT_EQ(out.body, "missing");
    EXPECT_EQ(out.raw,
              "HTTP/1.1 404 Not Found\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2;\r\nX-Odd:  spaced  \r\n"
              "Content-Length: 7\r\nConnection: close\r\n");
}

TEST(Inet, RawHeadersThatDoNotFitAreNotWritten) {
    HttpPeer peer;
    Reply reply = Reply::Ok("body");
    // 200 filler headers of more than 50 characters each push the headers past 5000 bytes. The
    // query then fails with ERROR_INSUFFICIENT_BUFFER, leaves the buffer untouched and sets length
    // to the size needed.
    for (int i = 0; i < 200; ++i) reply.headers.push_back("X-Filler-" + std::to_string(i) + ": " + std::string(40, 'f'));
    peer.Answer(reply);

    HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connect = InternetConnectA(internet, "127.0.0.1", peer.Port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connect, "GET", "/", "HTTP/1.1", nullptr, nullptr, INTERNET_FLAG_RELOAD, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    std::string buffer(5000, ' ');
    std::uint32_t length = 5000;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer, std::string(5000, ' '));
    ASSERT_GT(length, 5000u);

    std::string big(length, ' ');
    std::uint32_t bigLength = length;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, big.data(), &bigLength, nullptr));
    // On success the length leaves out the terminating NUL written at that position, so it is one
    // less than the size that was asked for.
    EXPECT_EQ(bigLength, length - 1);
    EXPECT_EQ(big[bigLength], '\0');
    EXPECT_EQ(big.substr(bigLength - 2, 2), "\r\n");
    // Handles go in any order.
    EXPECT_TRUE(InternetCloseHandle(internet));
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connect));
    // Closing the same handle a second time fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(InternetCloseHandle(connect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Inet, FollowsRedirectsUnlessTold) {
    HttpPeer peer;
    // "/old" is redirected and any other target is answered with "at " plus the target, so the
    // body shows where the request ended up and that the query string survived. With
    // INTERNET_FLAG_NO_AUTO_REDIRECT the 302 itself is the answer: body "moved" and its Location
    // header.
    peer.Answer([&](const peers::RecordedRequest& r) {
        return r.Target() == "/old" ? Reply::Redirect(302, "/new?x=1") : Reply::Ok("at " + r.Target());
    });
    Outcome followed = Perform(To(peer, "/old"));
    EXPECT_EQ(followed.body, "at /new?x=1");
    EXPECT_EQ(followed.raw.substr(0, 15), "HTTP/1.1 200 OK");

    Call call = To(peer, "/old");
    call.flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    Outcome kept = Perform(call);
    EXPECT_EQ(kept.body, "moved");
    EXPECT_NE(kept.raw.find("Location: /new?x=1\r\n"), std::string::npos);

    // A server that redirects forever gets a limited number of tries; its last redirect is the answer.
    HttpPeer loop;
    loop.Answer(Reply::Redirect(307, "/again"));
    EXPECT_EQ(Perform(To(loop)).body, "moved");
    // The loop peer records every try, so its count bounds the number of redirects followed.
    EXPECT_LE(loop.Requests().size(), 30u);
}

// The landing page echoes the method and the body. 301, 302 and 303 turn the POST into a GET
// without a body ("GET "), while 307 and 308 resend "POST k=v".
TEST(Inet, RedirectsKeepOrDropTheMethodAsBrowsersDo) {
    for (int status : {301, 302, 303, 307, 308}) {
        HttpPeer peer;
        peer.Answer([&](const peers::RecordedRequest& r) {
            return r.Target() == "/form" ? Reply::Redirect(status, "/done") : Reply::Ok(r.Method() + " " + r.body);
        });
        Call call = To(peer, "/form");
        call.verb = "POST";
        call.body = "k=v";
        Outcome out = Perform(call);
        EXPECT_EQ(out.body, status >= 307 ? "POST k=v" : "GET ") << status;
    }
}

TEST(Inet, RedirectsToOtherSchemesOrOtherServers) {
    HttpPeer other;
    other.Answer([](const peers::RecordedRequest&) { return Reply::Ok("other"); });
    HttpPeer peer;
    std::string target;
    // target is captured by reference, so each assignment changes where the same peer redirects
    // to.
    peer.Answer([&](const peers::RecordedRequest&) { return Reply::Redirect(302, target); });

    // Only http and https are spoken: the redirect response itself is the answer.
    for (std::string elsewhere : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/"}) {
        target = elsewhere;
        Outcome out = Perform(To(peer));
        EXPECT_EQ(out.body, "moved") << elsewhere;
    }

    // Cookies and credentials stay with the server they were given for.
    target = other.Url("/landing");
    Call call = To(peer);
    call.headers = "Cookie: sid=1\r\nAuthorization: Basic eDp5\r\nX-Keep: 1";
    EXPECT_EQ(Perform(call).body, "other");
    // The last request the other peer recorded is the one the redirect produced. Its Host is
    // rewritten for that peer, and X-Keep shows that only Cookie and Authorization are dropped.
    auto landed = other.Requests().back();
    EXPECT_EQ(landed.Target(), "/landing");
    EXPECT_FALSE(landed.Header("Cookie"));
    EXPECT_FALSE(landed.Header("Authorization"));
    EXPECT_EQ(landed.Header("X-Keep"), "1");
    EXPECT_EQ(landed.Header("Host"), other.HostPort());
}

// The peer's certificate is self-signed, so the send fails before any request reaches it. With the
// peer's certificate file set as the certificate authorities, the same call succeeds. Null is
// passed right after, so the setting does not carry over into later tests.
TEST(Inet, SecureFlagSpeaksVerifiedTls) {
    HttpPeer peer(HttpPeer::Transport::Tls);
    peer.Answer(Reply::Ok("secret"));
    Call call = To(peer, "/s");
    call.flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_SECURE;

    Outcome untrusted = Perform(call);  // a self-signed certificate the system does not know
    EXPECT_FALSE(untrusted.sent);
    EXPECT_TRUE(peer.Requests().empty());

    SetCertificateAuthorities(peers::TlsCertificateFile().c_str());
    Outcome trusted = Perform(call);
    SetCertificateAuthorities(nullptr);
    EXPECT_TRUE(trusted.sent);
    EXPECT_EQ(trusted.body, "secret");
    EXPECT_EQ(peer.Single().requestLine, "GET /s HTTP/1.1");
}

// The http peer's redirect to https is followed only while INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS
// is set; without the flag the 302 body is the answer.
TEST(Inet, RedirectsBetweenHttpAndHttps) {
    HttpPeer tls(HttpPeer::Transport::Tls);
    HttpPeer plain;
    tls.Answer([&](const peers::RecordedRequest& r) {
        return r.Target() == "/to-http" ? Reply::Redirect(302, plain.Url("/")) : Reply::Ok("tls " + r.Target());
    });
    plain.Answer([&](const peers::RecordedRequest& r) {
        return r.Target() == "/to-https" ? Reply::Redirect(302, tls.Url("/landed")) : Reply::Ok("plain");
    });
    SetCertificateAuthorities(peers::TlsCertificateFile().c_str());

    EXPECT_EQ(Perform(To(plain, "/to-https")).body, "tls /landed");  // the flag allows it
    Call strict = To(plain, "/to-https");
    strict.flags &= ~INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    EXPECT_EQ(Perform(strict).body, "moved");

    Call secure = To(tls, "/to-http");
    secure.flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_SECURE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    EXPECT_EQ(Perform(secure).body, "moved");  // never from https down to http
    // The plain peer saw only the two "/to-https" requests, so the redirect from https down to
    // http never reached it.
    EXPECT_EQ(plain.Requests().size(), 2u);
    SetCertificateAuthorities(nullptr);
}

TEST(Inet, DirectAccessIgnoresTheEnvironmentsProxy) {
    HttpPeer proxy;
    HttpPeer server;
    server.Answer(Reply::Ok("direct"));
    proxy.Answer(Reply::Ok("proxied"));
    // The four proxy variables are set only for the one call and removed right after it. With
    // direct access the server answers and the proxy receives nothing.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, proxy.Url("/").c_str(), 1);
    Outcome out = Perform(To(server));
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    EXPECT_EQ(out.body, "direct");
    EXPECT_TRUE(proxy.Requests().empty());
}

TEST(Inet, ProxyListChoosesTheProxyPerScheme) {
    HttpPeer proxy;
    HttpPeer server;
    proxy.Answer(Reply::Ok("proxied"));
    server.Answer(Reply::Ok("direct"));
    const std::string via = "http=" + proxy.HostPort();
    const std::string httpsOnly = "https=" + proxy.HostPort();
    struct Case {
        std::string list, bypass, expected;
    } cases[] = {
        {via, "", "proxied"},
        {proxy.HostPort(), "", "proxied"},
        {"http=", "", "direct"},  // an empty proxy for http: nothing to go through
        {httpsOnly, "", "direct"},
        {via, "127.0.0.*", "direct"},
        {via, "<local>", "proxied"},  // 127.0.0.1 has dots
    };
    for (const Case& c : cases) {
        Call call = To(server, "/p?q");
        call.access = INTERNET_OPEN_TYPE_PROXY;
        call.proxy = c.list.c_str();
        call.bypass = c.bypass.c_str();
        EXPECT_EQ(Perform(call).body, c.expected) << c.list << " / " << c.bypass;
    }
    auto seen = proxy.Requests();
    ASSERT_FALSE(seen.empty());
    // The proxied request uses the server's absolute URL as its target, and its Host names the
    // server, not the proxy.
    EXPECT_EQ(seen.front().requestLine, "GET " + server.Url("/p?q") + " HTTP/1.1");
    EXPECT_EQ(seen.front().Header("Host"), server.HostPort());
}

// A port taken from a peer that has already been destroyed is closed, so the connection is
// refused. A peer answering with a non-HTTP line and one that stays silent past a 2-second receive
// time-out also make the send fail. In every case the raw-header query fails afterwards.
TEST(Inet, FailedSendsLeaveNothingToReadOrQuery) {
    int closedPort;
    {
        HttpPeer gone;
        closedPort = gone.Port();
    }
    Call refused;
    refused.port = closedPort;
    Outcome out = Perform(refused);
    EXPECT_FALSE(out.sent);
    EXPECT_EQ(out.body, "");
    EXPECT_FALSE(out.readEndedCleanly);
    EXPECT_FALSE(out.queried);

    HttpPeer garbage;
    garbage.Answer(Reply::Status("SSH-2.0-OpenSSH", "x"));
    Outcome nonsense = Perform(To(garbage));
    EXPECT_FALSE(nonsense.sent);
    EXPECT_FALSE(nonsense.queried);

    HttpPeer silent;
    Reply nothing;
    nothing.silent = true;
    silent.Answer(nothing);
    SetReceiveTimeout(2000);
    Outcome stalled = Perform(To(silent));
    // The receive time-out goes back to 60000 ms, the value the other tests run with.
    SetReceiveTimeout(60000);
    EXPECT_FALSE(stalled.sent);
    EXPECT_FALSE(stalled.queried);
}

// With a one-second receive time-out, only silence ends a transfer. No answer at all fails the
// send. A body that stops after five bytes ends the reads early with those five bytes. Two-byte
// chunks every 400 ms each arrive within the second, so the whole body comes through although the
// transfer takes 2.4 s. The 10-second bound catches a hang.
TEST(Inet, ReceiveTimeOutEndsASilenceNotASlowAnswer) {
    const std::string body = "0123456789";
    const struct {
        const char* what;
        Reply reply;
        bool sent;
        std::string read;
        bool clean;
    } cases[] = {
        {"no answer at all", [] { Reply r; r.silent = true; return r; }(), false, "", false},
        {"silent after half the body",
         [&] { Reply r = Reply::Ok(body); r.cutAfter = 5; r.holdAfterCut = true; return r; }(), true, "01234", false},
        {"a chunk every 400 ms, 2.4 s in all",
         [&] { Reply r = Reply::Ok(body); r.framing = Reply::Framing::Chunked; r.chunkSize = 2; r.chunkPause = std::chrono::milliseconds(400); return r; }(),
         true, body, true},
    };
    SetReceiveTimeout(1000);
    for (const auto& c : cases) {
        HttpPeer peer;
        peer.Answer(c.reply);
        const auto start = std::chrono::steady_clock::now();
        Outcome out = Perform(To(peer));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(out.sent, c.sent) << c.what;
        EXPECT_EQ(out.body, c.read) << c.what;
        EXPECT_EQ(out.readEndedCleanly, c.clean) << c.what;
        EXPECT_LT(took, std::chrono::seconds(10)) << c.what;
    }
    SetReceiveTimeout(60000);

    // Only process-wide time-outs in milliseconds are taken.
    std::uint32_t ms = 1000;
    HINTERNET internet = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    EXPECT_FALSE(InternetSetOptionA(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
    EXPECT_FALSE(InternetSetOptionA(nullptr, 99, &ms, sizeof ms));
    EXPECT_FALSE(InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, 2));
    ms = 0;
    EXPECT_FALSE(InternetSetOptionA(nullptr, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof ms));
    InternetCloseHandle(internet);
}

TEST(Inet, SlowTransfersEndAsTimeOutsNotSteadyOnes) {
    const std::string body(600, 'x');
    const struct {
        const char* what;
        Reply reply;
        std::optional<std::string> read;  // none: what a trickle brought is not known to the byte
        std::uint32_t error;
    } cases[] = {
        {"a byte every 100 ms", Chunks(body, 1, std::chrono::milliseconds(100)), std::nullopt, ERROR_INTERNET_TIMEOUT},
        {"silent after half the body",
         [&] { Reply r = Reply::Ok(body); r.cutAfter = 300; r.holdAfterCut = true; return r; }(), body.substr(0, 300),
         ERROR_INTERNET_TIMEOUT},
        {"60 bytes every 200 ms, 2 s in all", Chunks(body, 60, std::chrono::milliseconds(200)), body, 0},
    };
    // Too slow: fewer than 100 bytes a second over a second; only silence of a minute would end these.
    ASSERT_TRUE(SetSlowTransferLimit(100, 1000));
    for (const auto& c : cases) {
        HttpPeer peer;
        peer.Answer(c.reply);
        const auto start = std::chrono::steady_clock::now();
        Outcome out = Perform(To(peer));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(out.sent) << c.what;
        if (c.read) EXPECT_EQ(out.body, *c.read) << c.what;
        EXPECT_EQ(out.readEndedCleanly, c.error == 0) << c.what;
        EXPECT_EQ(out.readError, c.error) << c.what;
        EXPECT_LT(took, std::chrono::seconds(10)) << c.what;
    }
    EXPECT_FALSE(SetSlowTransferLimit(100, 0));
    ASSERT_TRUE(SetSlowTransferLimit(100, 30000));
}

TEST(Inet, ABodyBeyondItsLimitBreaksOffThereAndNeverTakesMore) {
    // kLimit is 3,145,728 + 12,345 = 3,158,073 bytes, not a multiple of the 5000-byte chunks, so
    // the cut falls inside a chunk. Whichever limit is lower, the process's or the request's, ends
    // the endless body at exactly kLimit bytes. The take then fails with
    // ERROR_INSUFFICIENT_BUFFER, and the vector's capacity never grows beyond the limit.
    constexpr std::size_t kLimit = (3 << 20) + 12345;
    Reply endless = Reply::Ok(std::string(5000, 'e'));
    endless.framing = Reply::Framing::Chunked;
    endless.chunkSize = 5000;
    endless.endless = true;
    const struct {
        const char* what;
        std::size_t processLimit;
        std::size_t requestLimit;
    } cases[] = {
        {"the request's limit", 256 << 20, kLimit},
        {"the process's limit", kLimit, 256 << 20},
    };
    for (const auto& c : cases) {
        HttpPeer peer;
        peer.Answer(endless);
        SetBodyLimit(c.processLimit);
        HINTERNET internet = InternetOpenA("TestAgent/1", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        HINTERNET connect = InternetConnectA(internet, "127.0.0.1", peer.Port(), nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET request = HttpOpenRequestA(connect, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
        EXPECT_TRUE(SetBodyLimit(request, c.requestLimit)) << c.what;
        ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0)) << c.what;
        std::vector<std::uint8_t> body;
        EXPECT_FALSE(InternetTakeBody(request, &body)) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << c.what;
        EXPECT_EQ(body.size(), kLimit) << c.what;
        EXPECT_LE(body.capacity(), kLimit) << c.what << ": room beyond the limit";
        InternetCloseHandle(request);
        InternetCloseHandle(connect);
        InternetCloseHandle(internet);
    }
    // Restores the process limit of 256 << 20 = 268,435,456 bytes. A limit cannot be set on a null
    // request.
    SetBodyLimit(256 << 20);
    EXPECT_FALSE(SetBodyLimit(nullptr, 1000));
}

// Each injected code makes the send fail: internal error and bad handle map to
// ERROR_INTERNET_INTERNAL_ERROR, and out of memory maps to ERROR_NOT_ENOUGH_MEMORY, as seen
// through GetLastError once the reads end.
TEST(Inet, AFailingTransferLoopReportsWhatFailed) {
    HttpPeer peer;
    peer.Answer(Reply::Ok("body"));
    const struct {
        CURLMcode failure;
        std::uint32_t error;
    } cases[] = {
        {CURLM_INTERNAL_ERROR, ERROR_INTERNET_INTERNAL_ERROR},
        {CURLM_BAD_HANDLE, ERROR_INTERNET_INTERNAL_ERROR},
        {CURLM_OUT_OF_MEMORY, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const auto& c : cases) {
        failingMultiPerform = c.failure;
        Outcome out = Perform(To(peer));
        failingMultiPerform = CURLM_OK;
        EXPECT_FALSE(out.sent) << c.failure;
        EXPECT_EQ(out.readError, c.error) << c.failure;
    }
    // With the failure code back at CURLM_OK, the same peer is reached again, so the injected
    // failures left nothing behind.
    EXPECT_TRUE(Perform(To(peer)).sent);
}

// The send waits on a peer that never answers. This thread polls up to 500 times every 10 ms,
// about 5 s, until the peer has recorded the request, then closes the request handle. The send
// must then return false with ERROR_INTERNET_OPERATION_CANCELLED within 500 ms of the close. The
// error is read on the sending thread.
TEST(Inet, ClosingARequestBreaksOffItsSendOnAnotherThread) {
    HttpPeer silent;
    Reply nothing;
    nothing.silent = true;
    silent.Answer(nothing);
    HINTERNET internet = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connect = InternetConnectA(internet, "127.0.0.1", silent.Port(), nullptr, nullptr,
                                         INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connect, "GET", "/", "HTTP/1.1", nullptr, nullptr, 0, 0);
    bool sent = true;
    std::uint32_t error = 0;
    std::chrono::steady_clock::time_point ended;
    std::thread sender([&] {
        sent = HttpSendRequestA(request, nullptr, 0, nullptr, 0);
        error = GetLastError();
        ended = std::chrono::steady_clock::now();
    });
    for (int i = 0; i < 500 && silent.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(silent.Requests().size(), 1u);
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_TRUE(InternetCloseHandle(request));
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    EXPECT_LT(ended - closed, std::chrono::milliseconds(500));
    InternetCloseHandle(connect);
    InternetCloseHandle(internet);
}

TEST(Inet, RefusesWhatItCannotName) {
    HINTERNET internet = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    // Host names that are empty, or hold a space, user info, a path, a port or bytes above 0x7F,
    // are refused. So are port 70000 (above 65535) and a handle that InternetOpenA never returned.
    // A verb holding a space is refused, and reading from a connection handle instead of a request
    // fails.
    for (const char* server : {"", "a b", "user@host", "host/path", "host:80", "\xB0\xA1"})
        EXPECT_EQ(InternetConnectA(internet, server, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr) << server;
    EXPECT_EQ(InternetConnectA(internet, "h", 70000, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(InternetConnectA(reinterpret_cast<HINTERNET>(0x12345678), "h", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    HINTERNET connect = InternetConnectA(internet, "h", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_EQ(HttpOpenRequestA(connect, "GET /x", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    std::uint32_t n = 0;
    char byte;
    EXPECT_FALSE(InternetReadFile(connect, &byte, 1, &n));
    InternetCloseHandle(connect);
    InternetCloseHandle(internet);
}

// The space becomes %20 and each byte above 0x7F becomes %XX, while the %41 already in the query
// is kept and not encoded again.
TEST(Inet, ObjectNamesWithSpacesAndEightBitBytesArePercentEncoded) {
    HttpPeer peer;
    Perform(To(peer, "/a b/\xB0\xA1.txt?q=%41"));
    EXPECT_EQ(peer.Single().Target(), "/a%20b/%B0%A1.txt?q=%41");
}

// Eight threads each run a whole Perform against one peer that echoes the target. Each thread
// writes only its own slot of bodies, and each body must match that thread's own target.
TEST(Inet, CallsOnSeveralThreadsAreIndependent) {
    HttpPeer peer;
    peer.Answer([](const peers::RecordedRequest& r) { return Reply::Ok(r.Target()); });
    std::vector<std::string> bodies(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { bodies[i] = Perform(To(peer, "/" + std::to_string(i))).body; });
    for (auto& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bodies[i], "/" + std::to_string(i));
}

// Default ports follow the scheme: 80, 443, and 21 for ftp, which maps to INTERNET_SCHEME_UNKNOWN.
// The path keeps ".." and percent-encodes the space. The query and fragment go to extraInfo, and
// user and password stay out of the host.
TEST(Inet, CrackUrlSplitsAbsoluteUrls) {
    struct Case {
        const char* url;
        INTERNET_SCHEME scheme;
        const char* host;
        int port;
        const char* path;
        const char* extra;
    } cases[] = {
        {"http://h.example/a/b.gif", INTERNET_SCHEME_HTTP, "h.example", 80, "/a/b.gif", ""},
        {"HTTPS://h.example", INTERNET_SCHEME_HTTPS, "h.example", 443, "/", ""},
        {"http://127.0.0.1:8080/x?q=1#f", INTERNET_SCHEME_HTTP, "127.0.0.1", 8080, "/x", "?q=1#f"},
        {"http://u:p@h/../a b", INTERNET_SCHEME_HTTP, "h", 80, "/../a%20b", ""},
        {"ftp://h/f", INTERNET_SCHEME_UNKNOWN, "h", 21, "/f", ""},
    };
    for (const Case& c : cases) {
        URL_COMPONENTSA parts;
        ASSERT_TRUE(InternetCrackUrlA(c.url, 0, 0, &parts)) << c.url;
        EXPECT_EQ(parts.nScheme, c.scheme) << c.url;
        EXPECT_EQ(parts.hostName, c.host) << c.url;
        EXPECT_EQ(parts.nPort, c.port) << c.url;
        EXPECT_EQ(parts.urlPath, c.path) << c.url;
        EXPECT_EQ(parts.extraInfo, c.extra) << c.url;
    }
    URL_COMPONENTSA parts;
    EXPECT_TRUE(InternetCrackUrlA("http://u:p@h/", 0, 0, &parts));
    EXPECT_EQ(parts.userName + ":" + parts.password, "u:p");
    // Only the given length counts.
    EXPECT_TRUE(InternetCrackUrlA("http://h/abc", 10, 0, &parts));
    EXPECT_EQ(parts.urlPath, "/a");
    // A relative URL, an empty host, a single slash and a port above 65535 all fail with
    // ERROR_INTERNET_INVALID_URL.
    for (const char* url : {"", "h/a.gif", "http://", "http:///a", "http:/a", "http://h:99999/", "/a.gif"}) {
        EXPECT_FALSE(InternetCrackUrlA(url, 0, 0, &parts)) << url;
        EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL) << url;
    }
}
