// The HTTP read-file service against real HTTP peers on 127.0.0.1.
#include "platform/form/http_read_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http_peer.h"
#include "platform/inet/inet.h"
#include "tls_identity.h"

using peers::HttpPeer;
using peers::Reply;

namespace {

// Each variable in lower and upper case, so neither spelling set on the machine survives SetUp.
const char* const kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                       "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Turns a string into a ByteBuffer for comparing with HttpReadFile's results.
ByteBuffer Bytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }

class HttpReadFileTest : public ::testing::Test {
protected:
    // The machine's own proxy settings must not reach the peers.
    void SetUp() override {
        for (const char* name : kProxyVariables) unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : kProxyVariables) unsetenv(name);
        // The authority file is reset so a trust added by the TLS test does not carry into later
        // tests.
        inet::SetCertificateAuthorities(nullptr);
    }
};

TEST_F(HttpReadFileTest, GetsThePathAndQueryWithoutTheFragment) {
    HttpPeer peer;
    peer.Answer(Reply::Ok("GIF89a"));
    // The URL is cut at its first '#', so "#frag#more" goes; path and query are sent as they
    // stand, over HTTP/1.0.
    EXPECT_EQ(form::HttpReadFile(peer.Url("/p/a.gif?x=1&y=2#frag#more")), Bytes("GIF89a"));
    const peers::RecordedRequest r = peer.Single();
    EXPECT_EQ(r.requestLine, "GET /p/a.gif?x=1&y=2 HTTP/1.0");
    EXPECT_EQ(r.Header("Accept"), "*/*");
    EXPECT_EQ(r.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    EXPECT_EQ(r.Header("Host"), peer.HostPort());

    // A bare host asks for "/"; the scheme may be written in capitals.
    EXPECT_EQ(form::HttpReadFile("HTTP://" + peer.HostPort()), Bytes("GIF89a"));
    EXPECT_EQ(peer.Requests().back().Target(), "/");
}

TEST_F(HttpReadFileTest, WhatGivesTheEmptyBufferWithoutARequest) {
    HttpPeer peer;
    peer.Answer(Reply::Ok("body"));
    // Cases include an empty URL, a URL that starts with '#', no scheme, no host, port 99999
    // (above 65535), other schemes and a space in the host.
    const std::string cases[] = {
        "",
        "#" + peer.Url("/a.gif"),                    // nothing before the fragment
        "127.0.0.1:" + std::to_string(peer.Port()),  // no scheme
        "http://",
        "http:///a.gif",
        "http://127.0.0.1:99999/a.gif",
        "ftp://" + peer.HostPort() + "/a.gif",
        "file:///etc/passwd",
        "http://bad host/a.gif",
    };
    for (const std::string& url : cases) EXPECT_TRUE(form::HttpReadFile(url).empty()) << url;
    // The peer saw nothing, so each of these is rejected before any connection is made.
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(HttpReadFileTest, StatusIsNotExaminedAndBrokenTransfersKeepTheirBytes) {
    HttpPeer peer;
    peer.Answer([](const peers::RecordedRequest& r) {
        if (r.Target() == "/missing") return Reply::Status("HTTP/1.1 404 Not Found", "<html>404</html>");
        if (r.Target() == "/moved") return Reply::Redirect(302, "/landed");
        if (r.Target() == "/cut") {
            Reply reply = Reply::Ok(std::string(10000, 'x'));
            reply.cutAfter = 6000;
            return reply;
        }
        if (r.Target() == "/big") return Reply::Ok(std::string(100000, 'b'));
        return Reply::Ok("at " + r.Target());
    });
    // A 404's body comes back like any other: the status is not checked.
    EXPECT_EQ(form::HttpReadFile(peer.Url("/missing")), Bytes("<html>404</html>"));
    // The 302 is followed; the body is the one served at /landed.
    EXPECT_EQ(form::HttpReadFile(peer.Url("/moved")), Bytes("at /landed"));
    // The peer drops the connection after 6000 of 10000 bytes; the 6000 that arrived are returned
    // rather than nothing.
    EXPECT_EQ(form::HttpReadFile(peer.Url("/cut")), Bytes(std::string(6000, 'x')));
    EXPECT_EQ(form::HttpReadFile(peer.Url("/big")), Bytes(std::string(100000, 'b')));
}

TEST_F(HttpReadFileTest, BodiesBeyondTheLimitAndTransfersThatTimeOutGiveTheEmptyBuffer) {
    const std::string body(100000, 'b');
    // Chunked 4096-byte chunks with no last chunk: only a size limit can end this body.
    Reply endless = Reply::Ok(std::string(4096, 'e'));
    endless.framing = Reply::Framing::Chunked;
    endless.chunkSize = 4096;
    endless.endless = true;
    // One byte every 100 ms is 10 bytes a second, under the 100-bytes-a-second floor set below.
    Reply trickle = Reply::Ok(std::string(100, 't'));  // a byte every 100 ms
    trickle.framing = Reply::Framing::Chunked;
    trickle.chunkSize = 1;
    trickle.chunkPause = std::chrono::milliseconds(100);
    // Sends 50000 bytes, then keeps the connection open in silence, so only the receive timeout
    // ends it.
    Reply stalls = Reply::Ok(body);  // silent after half the body
    stalls.cutAfter = body.size() / 2;
    stalls.holdAfterCut = true;
    // A fetch limit equal to the body size still passes, while one byte less gives nothing. 3 <<
    // 20 is 3 MiB; 256 << 20 is the 256 MiB restored at the end.
    const struct {
        const char* what;
        Reply reply;
        std::optional<std::size_t> fetchLimit;  // the fetch's own body limit
        std::size_t processLimit;
        ByteBuffer expected;
    } cases[] = {
        {"a body of the fetch's limit", Reply::Ok(body), body.size(), 256 << 20, Bytes(body)},
        {"a body beyond the fetch's limit", Reply::Ok(body), body.size() - 1, 256 << 20, {}},
        {"a body without end, the fetch's limit", endless, 3 << 20, 256 << 20, {}},
        {"a body without end, the process's limit", endless, std::nullopt, 3 << 20, {}},
        {"a trickling body", trickle, std::nullopt, 256 << 20, {}},
        {"a body that stalls", stalls, std::nullopt, 256 << 20, {}},
    };
    // Too slow: fewer than 100 bytes a second over a second. Silent: for two seconds.
    ASSERT_TRUE(inet::SetSlowTransferLimit(100, 1000));
    // Two seconds of silence end a transfer.
    std::uint32_t silence = 2000;
    ASSERT_TRUE(inet::InternetSetOptionA(nullptr, inet::INTERNET_OPTION_RECEIVE_TIMEOUT, &silence, sizeof silence));
    for (const auto& c : cases) {
        HttpPeer peer;
        peer.Answer(c.reply);
        // The process-wide limit is set per case; the case without a fetch limit shows it alone
        // stops an endless body.
        inet::SetBodyLimit(c.processLimit);
        // A fresh stop that is never triggered, so only the limits and timeouts end each fetch.
        form::FetchStop stop;
        const auto start = std::chrono::steady_clock::now();
        const ByteBuffer fetched = c.fetchLimit ? form::HttpReadFile(peer.Url("/p.gif"), stop, *c.fetchLimit)
                                                : form::HttpReadFile(peer.Url("/p.gif"), stop);
        EXPECT_EQ(fetched, c.expected) << c.what;
        // Each failing case ends well within 10 s: the trickle at the slow-transfer check, the
        // stall after 2 s of silence.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        // Exactly one request per case: a failed transfer is not retried.
        EXPECT_EQ(peer.Requests().size(), 1u) << c.what;
    }
    // These settings are process-wide, so the generous values are put back for the tests that
    // follow.
    inet::SetBodyLimit(std::size_t{256} << 20);
    ASSERT_TRUE(inet::SetSlowTransferLimit(100, 30000));
    silence = 60000;
    inet::InternetSetOptionA(nullptr, inet::INTERNET_OPTION_RECEIVE_TIMEOUT, &silence, sizeof silence);
}

TEST_F(HttpReadFileTest, NoAnswerGivesTheEmptyBuffer) {
    // The port belonged to a peer that is gone by the time of the request.
    int port = 0;
    {
        HttpPeer gone;
        port = gone.Port();
    }
    EXPECT_TRUE(form::HttpReadFile("http://127.0.0.1:" + std::to_string(port) + "/a.gif").empty());

    HttpPeer broken;
    Reply reply;
    // A status line that is not HTTP gives nothing, unlike a 404, whose body is kept.
    reply.statusLine = "garbage";
    reply.framing = Reply::Framing::Close;
    broken.Answer(reply);
    EXPECT_TRUE(form::HttpReadFile(broken.Url("/a.gif")).empty());
}

TEST_F(HttpReadFileTest, HttpsSpeaksVerifiedTls) {
    HttpPeer peer(HttpPeer::Transport::Tls);
    peer.Answer(Reply::Ok("secure"));
    // The peer's certificate is trusted only after its file is named as an authority; the same
    // HTTP/1.0 request then goes over TLS.
    EXPECT_TRUE(form::HttpReadFile(peer.Url("/s.gif")).empty());  // a certificate nobody vouches for
    inet::SetCertificateAuthorities(peers::TlsCertificateFile().c_str());
    EXPECT_EQ(form::HttpReadFile(peer.Url("/s.gif")), Bytes("secure"));
    EXPECT_EQ(peer.Single().requestLine, "GET /s.gif HTTP/1.0");
}

TEST_F(HttpReadFileTest, TakesTheEnvironmentsProxySettingsAtEachRequest) {
    HttpPeer proxy;
    HttpPeer server;
    proxy.Answer(Reply::Ok("proxied"));
    server.Answer(Reply::Ok("direct"));
    EXPECT_EQ(form::HttpReadFile(server.Url("/1.gif")), Bytes("direct"));

    // The variable is read again for this fetch. The proxy gets the absolute URL in the request
    // line, so the made-up host is never contacted directly.
    setenv("http_proxy", proxy.Url("").c_str(), 1);
    EXPECT_EQ(form::HttpReadFile("http://pictures.example/2.gif"), Bytes("proxied"));
    EXPECT_EQ(proxy.Single().requestLine, "GET http://pictures.example/2.gif HTTP/1.0");

    setenv("no_proxy", "127.0.0.1", 1);
    EXPECT_EQ(form::HttpReadFile(server.Url("/3.gif")), Bytes("direct"));
    unsetenv("no_proxy");
    unsetenv("http_proxy");
    EXPECT_EQ(form::HttpReadFile(server.Url("/4.gif")), Bytes("direct"));
    // Only /2.gif went through the proxy; /1, /3 and /4 reached the server.
    EXPECT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(HttpReadFileTest, FetchesOnSeveralThreadsAtOnce) {
    HttpPeer peer;
    // The body is 20000 copies of the target's second character, 'a' to 'h', so each thread can
    // tell its own body apart.
    peer.Answer([](const peers::RecordedRequest& r) { return Reply::Ok(std::string(20000, r.Target()[1])); });
    std::vector<ByteBuffer> bodies(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Each thread writes only its own element, and all are joined before the results are read.
        threads.emplace_back([&bodies, &peer, i] {
            bodies[i] = form::HttpReadFile(peer.Url("/" + std::string(1, static_cast<char>('a' + i))));
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bodies[i], Bytes(std::string(20000, static_cast<char>('a' + i)))) << i;
}

TEST_F(HttpReadFileTest, AStopBreaksOffTheFetchThatRunsAndEveryLaterOne) {
    // Answers that would take a minute or more: none at all, or a body of one byte every 50 seconds.
    Reply silent;
    // The peer never answers; the trickle below sends one byte every 50 s.
    silent.silent = true;
    Reply trickle = Reply::Ok("GIF89a");
    trickle.framing = Reply::Framing::Chunked;
    trickle.chunkSize = 1;
    trickle.chunkPause = std::chrono::seconds(50);
    const struct {
        const char* name;
        Reply reply;
    } cases[] = {{"no answer", silent}, {"a trickling body", trickle}};
    for (const auto& c : cases) {
        HttpPeer peer;
        peer.Answer(c.reply);
        form::FetchStop stop;
        // The fetch runs on another thread so the test can stop it midway; the future is waited on
        // before peer and stop go out of scope.
        auto fetch = std::async(std::launch::async, [&] { return form::HttpReadFile(peer.Url("/t.gif"), stop); });
        // Waits up to 5 s for the request to arrive, so the stop hits a fetch already in progress.
        for (int i = 0; i < 500 && peer.Requests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(peer.Requests().size(), 1u) << c.name;
        const auto stopped = std::chrono::steady_clock::now();
        stop.Stop();
        ASSERT_EQ(fetch.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.name;
        EXPECT_TRUE(fetch.get().empty()) << c.name;
        // The stop must end the running fetch within half a second.
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(500)) << c.name;

        // Once stopped, a fetch makes no request at all.
        EXPECT_TRUE(form::HttpReadFile(peer.Url("/later.gif"), stop).empty()) << c.name;
        EXPECT_EQ(peer.Requests().size(), 1u) << c.name;
    }

    // A stop that is never stopped changes nothing.
    HttpPeer peer;
    peer.Answer(Reply::Ok("GIF89a"));
    form::FetchStop unused;
    EXPECT_EQ(form::HttpReadFile(peer.Url("/a.gif"), unused), Bytes("GIF89a"));
    EXPECT_EQ(form::HttpReadFile(peer.Url("/b.gif"), unused), Bytes("GIF89a"));
}

}  // namespace
