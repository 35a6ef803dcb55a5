/*
 * Checks WebFetchText, which requests a URL from a local HttpPeer and returns the body converted
 * from UTF-8 into local code-page text. It also checks the separate conversion functions
 * Utf8ToUtf16, Utf16ToLocal and Utf8ToLocal.
 */
#include "web/text_fetch.h"

#include <gtest/gtest.h>

#include "http_peer.h"
#include "platform/codepage/codepage.h"

using peers::HttpPeer;
using peers::Reply;

namespace {
// Copies a string byte for byte into a ByteBuffer, for comparing bodies and conversion output.
ByteBuffer Bytes(const std::string& s) { return ByteBuffer(s.begin(), s.end()); }
}  // namespace

TEST(WebFetchText, DecodesTheBodyFromUtf8) {
    HttpPeer peer;
    struct Case {
        const char* name;
        std::string body;
        Text expected;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII with CR LF", "http://a/1.gif\r\nhttp://a/2.gif\r\n", "http://a/1.gif\r\nhttp://a/2.gif\r\n"},
        {"Chinese", "刷新数据\r\n", codepage::Utf8ToCp936("刷新数据") + "\r\n"},
        {"cut at NUL", std::string("ab\0cd", 5), "ab"},
        {"unmappable", "a\xF0\x9F\x98\x80" "b", "a?b"},
        {"malformed", "a\xFF" "b", "a?b"},
        {"composed", "e\xCC\x81", "\xA8\xA6"},
    };
    // Per the cases, decoding stops at the first NUL, and a character the code page cannot hold,
    // or a malformed byte, becomes a question mark.
    for (const Case& c : cases) {
        peer.Answer(Reply::Ok(c.body));
        EXPECT_EQ(WebFetchText(peer.Url("/all.txt")), c.expected) << c.name;
    }
    // An error status's body is text like any other; a failed request gives the empty text.
    peer.Answer(Reply::Status("HTTP/1.1 500 Oops", "服务器"));
    EXPECT_EQ(WebFetchText(peer.Url("/all.txt")), codepage::Utf8ToCp936("服务器"));
    EXPECT_EQ(WebFetchText("http://bad host/"), "");
}

TEST(WebFetchText, PassesTheCallersVariablesThrough) {
    HttpPeer peer;
    Reply reply = Reply::Ok("ok");
    reply.headers = {"Set-Cookie: s=1; Path=/"};
    peer.Answer(reply);
    Text cookies = "t=2", newCookies, headers = "X-A: 1", raw;
    ByteBuffer body;
    // The arguments follow WebRequest's order: mode 1 with post text q=1, cookies, new cookies,
    // headers, no redirect, the unset eighth flag, a body buffer, no proxy and the raw headers.
    EXPECT_EQ(WebFetchText(peer.Url("/p"), 1, Text("q=1"), &cookies, &newCookies, &headers, nullptr, std::nullopt,
                           &body, std::nullopt, &raw),
              "ok");
    EXPECT_EQ(cookies, "s=1; t=2");
    EXPECT_EQ(newCookies, "s=1");
    // Eighteen characters cover the caller's X-A: 1 line, its CR LF, and "Referer: h", which is
    // the start of the URL filled in as referer.
    EXPECT_EQ(headers.substr(0, 18), "X-A: 1\r\nReferer: h");
    EXPECT_EQ(body, Bytes("q=1"));
    EXPECT_EQ(raw.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    // The post text was copied into the empty body buffer and is what the peer received.
    EXPECT_EQ(peer.Single().body, "q=1");
}

TEST(Utf8Decoding, ConversionSteps) {
    // Each UTF-16 code unit is two bytes with the low byte first, as 'a' becoming 'a', 0 shows.
    EXPECT_EQ(Utf8ToUtf16(Bytes("a\xE5\x88\xB7")), (ByteBuffer{'a', 0, 0x37, 0x52}));
    EXPECT_EQ(Utf8ToUtf16(Bytes(std::string("\0", 1))), (ByteBuffer{0, 0}));
    EXPECT_TRUE(Utf8ToUtf16({}).empty());
    EXPECT_EQ(Utf8ToUtf16(Bytes("\xEF\xBB\xBFx")), (ByteBuffer{0xFF, 0xFE, 'x', 0}));  // a byte-order mark stays
    // The conversion to local text stops at a zero code unit, as the next line also shows.
    EXPECT_EQ(Utf16ToLocal(ByteBuffer{'a', 0, 0x37, 0x52, 'z'}), "a\xCB\xA2");  // the odd last byte is ignored
    EXPECT_EQ(Utf16ToLocal(ByteBuffer{'a', 0, 0, 0, 'b', 0}), "a");
    EXPECT_EQ(Utf8ToLocal(Bytes("\xE5\x88\xB7\xE6\x96\xB0")), "\xCB\xA2\xD0\xC2");
}
