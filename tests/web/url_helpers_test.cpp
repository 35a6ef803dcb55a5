/*
 * Checks how UrlHost, UrlPort and UrlPath split a URL, and how UrlHost's optional flags shorten
 * the host and keep the port.
 */
#include "web/url_helpers.h"

#include <gtest/gtest.h>

TEST(UrlHelpers, TakeHostPortAndPathApart) {
    struct Case {
        Text url;
        Text host;
        std::int32_t port;
        Text path;
    } cases[] = {
        {"HTTP://Example.COM/Some/Path.TXT", "example.com", 80, "/Some/Path.TXT"},
        {"https://secure.example.com", "secure.example.com", 443, "/"},
        {"HTTPS://x.org", "x.org", 443, "/"},
        {"http://h.com:8080/p", "h.com", 8080, "/p"},
        {"https://h.com:8443/p", "h.com", 8443, "/p"},
        {"example.com/a", "example.com", 80, "/a"},
        {"example.com", "example.com", 80, "/"},
        {"h.com?q=1", "h.com?q=1", 80, "/"},
        {"h.com?q=1/x", "h.com?q=1", 80, "/x"},
        {"go.to/redirect?u=http://target.net/page", "target.net", 80, "/page"},
        {"http://h.com:/p", "h.com", 0, "/p"},
        {"http://h.com:12ab/p", "h.com", 12, "/p"},
        {"http://h.com/p#frag", "h.com", 80, "/p#frag"},
        {"http://user@h.com/p", "user@h.com", 80, "/p"},
        {"", "", 80, "/"},
    };
    // Per the table, the scheme is optional and case-insensitive, and the host is lower-cased. The
    // host ends only at a slash or colon, so a query or user part stays in it. Text before a later
    // :// is skipped. The port is the leading digits after the colon, or 0 when there are none.
    for (const Case& c : cases) {
        EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
        EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
        EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
    }
}

TEST(UrlHelpers, HostFlags) {
    struct Case {
        Text url;
        int reduce, keepPort;
        Text host;
    } cases[] = {
        {"http://h.com:8080/p", 0, 1, "h.com:8080"},
        {"http://a.b.c.d/", 1, 0, "c.d"},
        {"http://a.b.c.d:81/", 1, 1, "c.d:81"},
        {"http://10.1.2.3/", 1, 0, "2.3"},
        {"http://localhost/", 1, 0, "localhost"},
        {"http://a.b.c./", 1, 0, "b.c"},
        {"http://a.b/", 7, -1, "a.b"},  // any non-zero value is on
    };
    // A non-zero second argument keeps only the last two dot-separated labels, after a trailing
    // dot is dropped. A non-zero third argument appends the port written in the URL.
    for (const Case& c : cases) EXPECT_EQ(UrlHost(c.url, c.reduce, c.keepPort), c.host) << c.url;
}
