/*
 * Splits a URL by text search on a lower-cased copy: UrlHost takes the text between the scheme and
 * the next slash, and UrlPort and UrlPath both start from UrlHost's answer.
 */
#include "web/url_helpers.h"

#include "text/text_ops.h"
#include "web/marker_helpers.h"

Text UrlHost(const Text& url, std::optional<int> reduce, std::optional<int> keepPort) {
    Text working = ToLowerCase(url);
    // The trailing slash gives TextBetween an end even when the URL has no path.
    if (CompareText(TextRight(working, 1), "/") != 0) working = ConcatText(working, "/");

    Text scheme = "https://";
    if (CompareText(TextLeft(working, 8), scheme) != 0) {
        scheme = "http://";
        if (FindText(working, scheme, std::nullopt, 0) == -1) working = ConcatText(scheme, working);
    }

    Text host = TextBetween(working, scheme, "/");
    if (reduce.value_or(0) != 0) {
        TextList labels = SplitText(host, ".");
        const int n = ListCount(labels);
        if (n >= 2) host = ConcatText(ListItem(labels, n - 1), ".", ListItem(labels, n));
    }
    if (keepPort.value_or(0) != 0) return host;
    const int colon = FindText(host, ":");
    return colon == -1 ? host : TextLeft(host, colon - 1);
}

std::int32_t UrlPort(const Text& url) {
    const Text host = UrlHost(url, 0, 1);
    const int colon = FindTextFromEnd(host, ":");
    // "a.com:8080" has its colon at 6 of 10, so the right 4 characters, "8080", are the port.
    if (colon != -1) return ToInt(TextRight(host, TextLength(host) - colon));
    return CompareText(TextLeft(ToLowerCase(url), 5), "https") == 0 ? 443 : 80;
}

Text UrlPath(const Text& url) {
    const Text host = UrlHost(url, 0, 0);
    const int a = FindText(url, host, std::nullopt, 1);
    const int b = FindText(url, "/", a, 1);
    if (b == -1) return "/";
    return TextRight(url, TextLength(url) - b + 1);
}
