// The request routine against real HTTP peers on 127.0.0.1.
#include "web/web_request.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "http_peer.h"
#include "platform/inet/inet.h"
#include "tls_identity.h"

using peers::HttpPeer;
using peers::RecordedRequest;
using peers::Reply;

namespace {

// Both helpers convert one byte to one character, with no decoding.
Text AsText(const ByteBuffer& b) { return Text(b.begin(), b.end()); }
ByteBuffer AsBytes(const Text& t) { return ByteBuffer(t.begin(), t.end()); }

// These are the defaults WebRequest appends after the Referer line, each led by CR LF, when the
// caller's header text lacks them.
const Text kDefaultHeaders = "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// A port nothing listens on.
int ClosedPort() {
    // The peer is destroyed on return, so the test that dials its port finds no listener there.
    HttpPeer gone;
    return gone.Port();
}

}  // namespace

TEST(WebRequest, TheListDownloadsCallSendsTheDefaultRequest) {
    HttpPeer peer;
    peer.Answer(Reply::Ok("line\r\n"));
    const Text url = peer.Url("/all.txt");
    // With only a URL, the request is a GET whose referer is the URL itself and whose body is
    // empty.
    EXPECT_EQ(AsText(WebRequest(url)), "line\r\n");

    RecordedRequest r = peer.Single();
    EXPECT_EQ(r.requestLine, "GET /all.txt HTTP/1.1");
    // Host and User-Agent are sent first but are not part of the header text handed back, which
    // begins with the Referer line, as the check below shows.
    EXPECT_EQ(r.headers, (std::vector<std::string>{
                             "Host: " + peer.HostPort(),
                             std::string("User-Agent: ") + kDefaultUserAgent,
                             "Referer: " + url,
                             "Accept: */*",
                             "Accept-Language: zh-cn",
                             "Content-Type: application/x-www-form-urlencoded",
                         }));
    EXPECT_EQ(r.body, "");

    Text headers;
    // Passing a header text pointer reveals what WebRequest filled in: the Referer line and the
    // defaults, joined by CR LF.
    WebRequest(url, std::nullopt, std::nullopt, nullptr, nullptr, &headers);
    EXPECT_EQ(headers, "Referer: " + url + kDefaultHeaders);
}

TEST(WebRequest, CompletesTheCallersHeaders) {
    HttpPeer peer;
    const Text url = peer.Url("/x");
    struct Case {
        const char* name;
        Text headersIn, cookies, headersOut;
        // These are the sent lines after the first two, which are Host and User-Agent.
        std::vector<std::string> sentAfterAgent;
    } cases[] = {
        {"own Accept kept", "Accept: text/plain", "",
         "Accept: text/plain\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded",
         {"Accept: text/plain", "Referer: " + url, "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}},
        {"lower-case names do not count", "referer: r\r\naccept: a", "",
         "referer: r\r\naccept: a\r\nReferer: " + url + kDefaultHeaders,
         {"referer: r", "accept: a", "Referer: " + url, "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded"}},
        {"trailing CR LF leaves an empty line that is not sent", "X-A: 1\r\n", "",
         "X-A: 1\r\n\r\nReferer: " + url + kDefaultHeaders,
         {"X-A: 1", "Referer: " + url, "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded"}},
        {"cookie line beside the caller's", "Cookie: own=1", "a=1; b=2",
         "Cookie: own=1\r\nReferer: " + url + kDefaultHeaders + "\r\nCookie: a=1; b=2",
         {"Cookie: own=1", "Referer: " + url, "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Cookie: a=1; b=2"}},
    };
    // Per the cases, header names match case-sensitively, so lower-case referer or accept lines do
    // not stop the defaults being added. A caller's Cookie line does not stop the cookie text
    // being appended as a separate Cookie line at the end.
    for (const Case& c : cases) {
        Text headers = c.headersIn, cookies = c.cookies;
        WebRequest(url, std::nullopt, std::nullopt, &cookies, nullptr, &headers);
        EXPECT_EQ(headers, c.headersOut) << c.name;
        std::vector<std::string> sent = peer.Requests().back().headers;
        ASSERT_GE(sent.size(), 2u) << c.name;
        // begin + 2 skips the Host and User-Agent lines that lead the request, which is why the
        // size is asserted first.
        EXPECT_EQ(std::vector<std::string>(sent.begin() + 2, sent.end()), c.sentAfterAgent) << c.name;
    }
}

TEST(WebRequest, TakesTheAgentFromTheCallersUserAgentLine) {
    HttpPeer peer;
    struct Case {
        Text headers;
        std::optional<std::string> agent;  // what reaches the server
    } cases[] = {
        {"X-A: 1\r\nuser-agent:  Mine/2 \r\nX-B: 2", "Mine/2"},
        {"User-Agent: Solo/1", "Solo/1"},
        {"X-A: 1\r\nUser-Agent: Last/3", "Last/3"},
        {"User-Agent:\r\nX-A: 1", ""},
    };
    // Unlike the other defaults, the User-Agent line is found whatever its letter case. Its value
    // is trimmed, and an empty value is sent as empty.
    for (const Case& c : cases) {
        Text headers = c.headers;
        WebRequest(peer.Url("/"), std::nullopt, std::nullopt, nullptr, nullptr, &headers);
        RecordedRequest r = peer.Requests().back();
        EXPECT_EQ(r.Header("User-Agent"), c.agent) << c.headers;
        int agents = 0;
        // Counting both spellings shows the caller's line is not sent a second time beside the
        // agent header.
        for (const std::string& name : r.HeaderNames()) agents += (name == "User-Agent" || name == "user-agent");
        EXPECT_EQ(agents, 1) << c.headers;
    }
}

TEST(WebRequest, ModesChooseVerbAndBody) {
    HttpPeer peer;
    struct Case {
        // mode and post are the second and third arguments, and the ninth is the body buffer.
        std::optional<std::int32_t> mode;
        std::optional<Text> post;
        Text bodyIn;
        std::string method, sent;
        Text bodyAfter;
    } cases[] = {
        {std::nullopt, "p=1", "raw", "GET", "", "raw"},
        {0, "p=1", "raw", "GET", "", "raw"},
        {1, "a=1&b=2", "", "POST", "a=1&b=2", "a=1&b=2"},
        {1, "p=1", "raw", "POST", "raw", "raw"},
        {1, std::nullopt, "", "POST", "", ""},
        {2, std::nullopt, "xyz", "GET", "xyz", "xyz"},
        {-7, "q", "", "GET", "q", "q"},
    };
    // Per the cases, mode 1 posts and every other mode sends a GET. Unset and 0 send no body and
    // leave the buffer alone. Otherwise a non-empty buffer is sent in preference to the post text,
    // and an empty buffer is filled from the post text.
    for (const Case& c : cases) {
        ByteBuffer body = AsBytes(c.bodyIn);
        WebRequest(peer.Url("/form"), c.mode, c.post, nullptr, nullptr, nullptr, nullptr, std::nullopt, &body);
        RecordedRequest r = peer.Requests().back();
        const std::string name = std::to_string(c.mode.value_or(0)) + "/" + c.bodyIn;
        EXPECT_EQ(r.Method(), c.method) << name;
        EXPECT_EQ(r.body, c.sent) << name;
        // Content-Length is expected on every POST, even an empty one, and on a GET only when it
        // carries a body.
        EXPECT_EQ(r.Header("Content-Length").has_value(), c.method == "POST" || !c.sent.empty()) << name;
        EXPECT_EQ(AsText(body), c.bodyAfter) << name;
    }
}

TEST(WebRequest, ProxyGivenOrOmitted) {
    HttpPeer proxy;
    HttpPeer server;
    proxy.Answer(Reply::Ok("via proxy"));
    server.Answer(Reply::Ok("direct"));
    const Text url = server.Url("/all.txt");

    // The environment proxy is set only around this call. With the proxy argument unset, the
    // request still goes direct.
    setenv("http_proxy", proxy.Url("/").c_str(), 1);
    const Text omitted = AsText(WebRequest(url));
    unsetenv("http_proxy");
    EXPECT_EQ(omitted, "direct");

    // The empty proxy text still opens proxy access, with the list "http=", which names no proxy.
    auto viaEmpty = [&] {
        return AsText(WebRequest(url, std::nullopt, std::nullopt, nullptr, nullptr, nullptr, nullptr, std::nullopt,
                                 nullptr, Text("")));
    };
    EXPECT_EQ(viaEmpty(), "direct");

    // With a host:port text as proxy, the proxy receives the full URL in the request line, and the
    // URL stays the referer.
    const Text viaProxy = AsText(WebRequest(url, std::nullopt, std::nullopt, nullptr, nullptr, nullptr, nullptr,
                                            std::nullopt, nullptr, Text(proxy.HostPort())));
    EXPECT_EQ(viaProxy, "via proxy");
    RecordedRequest r = proxy.Single();
    EXPECT_EQ(r.requestLine, "GET " + url + " HTTP/1.1");
    EXPECT_EQ(r.Header("Referer"), url);
}

TEST(WebRequest, ScansLocationLines) {
    HttpPeer peer;
    struct Case {
        const char* name;
        std::vector<std::string> headers;
        Text redirectIn;
        std::optional<Text> redirectOut;  // std::nullopt: the raw headers
    } cases[] = {
        {"the last of two", {"Location: http://a/1", "Location: http://b/2"}, "", "http://b/2"},
        {"lower case is not seen", {"location: http://a/1"}, "", std::nullopt},
        {"inside a line counts", {"X-Location: http://c/3"}, "", "http://c/3"},
        {"none keeps a given value", {}, "keep", "keep"},
        {"an empty value ends as the raw headers", {"Location:"}, "was", std::nullopt},
    };
    // Per the cases, Location: is matched case-sensitively anywhere in a line, and the last match
    // wins. No match leaves the caller's text, and an empty value leaves the raw headers in
    // redirect.
    for (const Case& c : cases) {
        Reply reply = Reply::Status("HTTP/1.1 302 Found", "redirect body");
        reply.headers = c.headers;
        peer.Answer(reply);
        Text redirect = c.redirectIn, raw;
        // true in the eighth place keeps the 302 from being followed, so its own body and status
        // line come back.
        ByteBuffer body = WebRequest(peer.Url("/r"), std::nullopt, std::nullopt, nullptr, nullptr, nullptr, &redirect,
                                     true, nullptr, std::nullopt, &raw);
        EXPECT_EQ(AsText(body), "redirect body") << c.name;
        EXPECT_EQ(raw.substr(0, 20), "HTTP/1.1 302 Found\r\n") << c.name;
        EXPECT_EQ(redirect, c.redirectOut.value_or(raw)) << c.name;
    }
}

TEST(WebRequest, FollowedRedirectsEndAtTheTarget) {
    HttpPeer peer;
    peer.Answer([&](const RecordedRequest& r) {
        return r.Target() == "/old" ? Reply::Redirect(301, "/new") : Reply::Ok("new body");
    });
    Text redirect;
    // Without that flag the 301 is followed. redirect ends as the final response's raw headers,
    // since that response has no Location line.
    EXPECT_EQ(AsText(WebRequest(peer.Url("/old"), std::nullopt, std::nullopt, nullptr, nullptr, nullptr, &redirect)),
              "new body");
    EXPECT_EQ(redirect.substr(0, 17), "HTTP/1.1 200 OK\r\n");

    // An http URL may be sent on to https (the plain peer standing there cannot speak TLS, so nothing comes).
    HttpPeer plain;
    peer.Answer(Reply::Redirect(302, "https://" + plain.HostPort() + "/"));
    // Following the redirect to https at a peer that cannot speak TLS gives an empty body. With
    // the flag set, the 302's own body comes back instead.
    EXPECT_TRUE(WebRequest(peer.Url("/x")).empty());
    EXPECT_EQ(AsText(WebRequest(peer.Url("/x"), std::nullopt, std::nullopt, nullptr, nullptr, nullptr, nullptr, true)),
              "moved");
}

TEST(WebRequest, SetCookieLinesAreMergedIntoTheCookieText) {
    HttpPeer peer;
    Reply reply = Reply::Ok("ok");
    reply.headers = {"Set-Cookie: a=1; Path=/", "Set-Cookie: b=2;", "Set-Cookie: c=3; HttpOnly"};
    peer.Answer(reply);
    Text cookies = "b=0; d=4", newCookies = "stale=1";
    WebRequest(peer.Url("/"), std::nullopt, std::nullopt, &cookies, &newCookies);
    // Each Set-Cookie line contributes its name=value part, cut at the first semicolon. The list
    // replaces the old new-cookie text, joined without spaces.
    EXPECT_EQ(newCookies, "a=1;b=2;c=3");
    // The merge puts the received cookies first and keeps the stored d=4, while b=0 is replaced.
    // The request itself carried the stored text unchanged.
    EXPECT_EQ(cookies, "a=1; b=2; c=3; d=4");
    EXPECT_EQ(peer.Single().Header("Cookie"), "b=0; d=4");

    // Without Set-Cookie lines the new cookies end empty; a cookie without attributes is still a cookie.
    peer.Answer(Reply::Ok("none"));
    newCookies = "stale=1";
    WebRequest(peer.Url("/"), std::nullopt, std::nullopt, &cookies, &newCookies);
    EXPECT_EQ(newCookies, "");
    Reply bare = Reply::Ok("bare");
    bare.headers = {"Set-Cookie: solo=1", "Set-Cookie: gone=deleted; Max-Age=0"};
    peer.Answer(bare);
    Text fresh = "gone=1";
    WebRequest(peer.Url("/"), std::nullopt, std::nullopt, &fresh, &newCookies);
    // A received value of deleted removes gone from the stored text, but gone=deleted stays listed
    // among the new cookies.
    EXPECT_EQ(newCookies, "solo=1;gone=deleted");
    EXPECT_EQ(fresh, "solo=1");
}

TEST(WebRequest, ResponseBodiesComeBackAsReceived) {
    HttpPeer peer;
    std::string nul("a\0b\xff\xfe", 5);
    struct Case {
        const char* name;
        Reply reply;
        std::string expected;
    } cases[] = {
        {"error status", Reply::Status("HTTP/1.1 404 Not Found", "not here"), "not here"},
        {"empty", Reply::Ok(""), ""},
        {"NUL and invalid UTF-8", Reply::Ok(nul), nul},
        {"chunked", [] { Reply r = Reply::Ok(std::string(3000, 'c')); r.framing = Reply::Framing::Chunked; r.chunkSize = 1000; return r; }(), std::string(3000, 'c')},
        {"cut off", [] { Reply r = Reply::Ok(std::string(2500, 'x')); r.cutAfter = 1500; return r; }(), std::string(1500, 'x')},
    };
    // Per the cases, the body comes back byte for byte whatever the status. Chunks are joined, and
    // a connection cut early yields the bytes that did arrive.
    for (const Case& c : cases) {
        peer.Answer(c.reply);
        EXPECT_EQ(AsText(WebRequest(peer.Url("/b"))), c.expected) << c.name;
    }
}

TEST(WebRequest, RawHeadersThatDoNotFitLeaveTheSpaces) {
    HttpPeer peer;
    Reply reply = Reply::Ok("still read");
    reply.headers = {"Location: http://elsewhere/", "Set-Cookie: a=1;"};
    // A hundred lines of about sixty characters each make the raw header block larger than 5000
    // characters.
    for (int i = 0; i < 100; ++i) reply.headers.push_back("X-Filler-" + std::to_string(i) + ": " + std::string(50, 'f'));
    peer.Answer(reply);
    Text raw, redirect, cookies = "k=1", newCookies;
    ByteBuffer body = WebRequest(peer.Url("/"), std::nullopt, std::nullopt, &cookies, &newCookies, nullptr, &redirect,
                                 true, nullptr, std::nullopt, &raw);
    EXPECT_EQ(AsText(body), "still read");
    // When the headers do not fit, raw is 5000 spaces and redirect equals it. No cookies are taken
    // from the response, yet the body is still read.
    EXPECT_EQ(raw, Text(5000, ' '));
    EXPECT_EQ(redirect, raw);
    EXPECT_EQ(newCookies, "");
    EXPECT_EQ(cookies, "k=1");
}

TEST(WebRequest, AFailedSendStillCompletesTheVariables) {
    // ClosedPort gives a port with no listener, so the connection fails after the request was set
    // up.
    const Text url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/all.txt";
    Text cookies = " a=1 ;b=2", newCookies = "x=1", headers, redirect, raw = "old";
    ByteBuffer body = WebRequest(url, std::nullopt, std::nullopt, &cookies, &newCookies, &headers, &redirect,
                                 std::nullopt, nullptr, std::nullopt, &raw);
    EXPECT_TRUE(body.empty());
    // The header text is still completed, and the Cookie line uses the stored text as given,
    // spaces included.
    EXPECT_EQ(headers, "Referer: " + url + kDefaultHeaders + "\r\nCookie:  a=1 ;b=2");
    EXPECT_EQ(raw, Text(5000, ' '));
    EXPECT_EQ(redirect, raw);
    EXPECT_EQ(newCookies, "");
    // The stored cookies are merged with an empty set of received ones, which trims the spaces and
    // rejoins them with "; ".
    EXPECT_EQ(cookies, "a=1; b=2");

}

TEST(WebRequest, HttpsUrlsInAnyLetterCaseUseTls) {
    HttpPeer peer(HttpPeer::Transport::Tls);
    peer.Answer(Reply::Ok("over tls"));
    // Registering the test certificate authorities lets the TLS handshake with the peer succeed.
    inet::SetCertificateAuthorities(peers::TlsCertificateFile().c_str());
    EXPECT_EQ(AsText(WebRequest(peer.Url("/a"))), "over tls");
    EXPECT_EQ(AsText(WebRequest("HTTPS://" + peer.HostPort() + "/b")), "over tls");
    // The proxy list names a proxy for http only: https goes direct.
    HttpPeer proxy;
    EXPECT_EQ(AsText(WebRequest(peer.Url("/c"), std::nullopt, std::nullopt, nullptr, nullptr, nullptr, nullptr,
                                std::nullopt, nullptr, Text(proxy.HostPort()))),
              "over tls");
    // The proxy saw no request, because the proxy list names a proxy for http only.
    EXPECT_TRUE(proxy.Requests().empty());
    // The authorities are reset before the ASSERT, because a failing ASSERT returns from the test
    // and would leave them set for later tests.
    inet::SetCertificateAuthorities(nullptr);
    ASSERT_EQ(peer.Requests().size(), 3u);
    // The referer keeps the URL exactly as written, upper-case scheme included.
    EXPECT_EQ(peer.Requests()[1].Header("Referer"), "HTTPS://" + peer.HostPort() + "/b");
}

TEST(WebRequest, ARequestThatCannotBeOpenedLeavesTheVariablesAlone) {
    // Unlike a failed send, a URL with a user part, a space in the host or a port above 65535
    // returns an empty body. It leaves every out variable and the body buffer exactly as given.
    for (Text url : {Text("http://user@127.0.0.1/"), Text("http://bad host/"), Text("http://h:70000/")}) {
        Text cookies = "a=1 ", newCookies = "n", headers = "X: 1", redirect = "r", raw = "w";
        ByteBuffer body = {1, 2};
        EXPECT_TRUE(WebRequest(url, 1, Text("p"), &cookies, &newCookies, &headers, &redirect, false, &body,
                               std::nullopt, &raw)
                        .empty());
        EXPECT_EQ(cookies, "a=1 ");
        EXPECT_EQ(newCookies, "n");
        EXPECT_EQ(headers, "X: 1");
        EXPECT_EQ(redirect, "r");
        EXPECT_EQ(raw, "w");
        EXPECT_EQ(body, (ByteBuffer{1, 2}));
    }
}
