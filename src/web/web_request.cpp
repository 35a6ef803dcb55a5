#include "web/web_request.h"

#include <cstring>

#include "text/text_ops.h"
#include "platform/inet/inet.h"
#include "web/cookie_merge.h"
#include "web/marker_helpers.h"
#include "web/url_helpers.h"

using namespace inet;

namespace {

constexpr int kReadSize = 1024;
constexpr int kRawHeaderSize = 5000;

// The value behind marker (found without regard to case) up to terminator, trimmed. When the value is
// empty up to the terminator, or none follows: the rest of the text behind the marker when no terminator
// follows at all, else the empty text.
Text ValueAfter(const Text& text, const Text& marker, const Text& terminator) {
    Text value = TrimBothEnds(TextBetween(text, marker, terminator));
    if (TextLength(value) > 0) return value;
    const int at = FindText(text, marker, std::nullopt, 1);
    if (at == -1) return "";
    const Text rest = TextRight(text, TextLength(text) - (at - 1) - TextLength(marker));
    return FindText(rest, terminator) == -1 ? TrimBothEnds(rest) : "";
}

// The agent named by the caller's "User-Agent:" line, or the default one when there is none. A line that
// ends the text runs to its end; one that is empty up to its CR LF names no agent.
Text AgentFrom(const Text& headers) {
    if (FindText(headers, "User-Agent:", std::nullopt, 1) == -1) return kDefaultUserAgent;
    return ValueAfter(headers, "User-Agent:", "\r\n");
}

void AppendHeaderWhenAbsent(Text& headers, const Text& name, const Text& value) {
    if (FindText(headers, ConcatText(name, ":")) != -1) return;
    const Text line = ConcatText(name, ": ", value);
    headers = TextLength(headers) == 0 ? line : ConcatText(headers, "\r\n", line);
}

// The cookie pair of a "Set-Cookie" line: the text up to the first ";" behind "Set-Cookie:", or up to the
// line's end when no ";" follows.
Text CookiePairOf(const Text& line) { return ValueAfter(line, "Set-Cookie:", ";"); }

}  // namespace

ByteBuffer WebRequest(const Text& url, std::optional<std::int32_t> mode, const std::optional<Text>& postText,
                      Text* cookies, Text* newCookies, Text* headers, Text* redirect,
                      std::optional<bool> noRedirect, ByteBuffer* body, const std::optional<Text>& proxy,
                      Text* rawHeaders) {
    Text scratchCookies, scratchNewCookies, scratchHeaders, scratchRedirect, scratchRaw;
    ByteBuffer scratchBody;
    Text& cookieText = cookies ? *cookies : scratchCookies;
    Text& newCookieText = newCookies ? *newCookies : scratchNewCookies;
    Text& headerText = headers ? *headers : scratchHeaders;
    Text& redirectText = redirect ? *redirect : scratchRedirect;
    Text& rawText = rawHeaders ? *rawHeaders : scratchRaw;
    ByteBuffer& requestBody = body ? *body : scratchBody;

    const Text verb = mode.value_or(0) == 1 ? "POST" : "GET";
    const Text agent = AgentFrom(headerText);
    const char* agentOrNull = TextLength(agent) > 0 ? agent.c_str() : nullptr;

    HINTERNET internet;
    if (proxy) {
        const Text proxyList = ConcatText("http=", *proxy);
        internet = InternetOpenA(agentOrNull, INTERNET_OPEN_TYPE_PROXY, proxyList.c_str(), "", 0);
    } else {
        internet = InternetOpenA(agentOrNull, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    }
    if (!internet) return {};

    HINTERNET connection = InternetConnectA(internet, UrlHost(url).c_str(), UrlPort(url), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) {
        InternetCloseHandle(internet);
        return {};
    }

    const bool secure = CompareText(ToLowerCase(TextLeft(url, 5)), "https") == 0;
    std::uint32_t flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_NO_COOKIES;
    if (noRedirect.value_or(false)) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    flags |= secure ? INTERNET_FLAG_SECURE : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    HINTERNET request =
        HttpOpenRequestA(connection, verb.c_str(), UrlPath(url).c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0);
    if (!request) {
        InternetCloseHandle(connection);
        InternetCloseHandle(internet);
        return {};
    }

    // From here on the caller's variables take their new values.
    AppendHeaderWhenAbsent(headerText, "Referer", url);
    AppendHeaderWhenAbsent(headerText, "Accept", "*/*");
    AppendHeaderWhenAbsent(headerText, "Accept-Language", "zh-cn");
    AppendHeaderWhenAbsent(headerText, "Content-Type", "application/x-www-form-urlencoded");
    if (TextLength(cookieText) > 0) headerText = ConcatText(headerText, "\r\nCookie: ", cookieText);

    const auto headerLength = static_cast<std::uint32_t>(TextLength(headerText));
    if (mode.value_or(0) == 0) {
        HttpSendRequestA(request, headerText.c_str(), headerLength, nullptr, 0);
    } else {
        if (BytesLength(requestBody) == 0) requestBody = ToBytes(postText.value_or(""));
        const bool empty = BytesLength(requestBody) == 0;
        HttpSendRequestA(request, headerText.c_str(), headerLength, empty ? nullptr : requestBody.data(),
                         static_cast<std::uint32_t>(BytesLength(requestBody)));
    }

    ByteBuffer response;
    for (;;) {
        ByteBuffer chunk = BlankBytes(kReadSize);
        std::uint32_t delivered = 0;
        InternetReadFile(request, chunk.data(), kReadSize, &delivered);
        if (delivered == 0) break;
        response.insert(response.end(), chunk.begin(), chunk.begin() + delivered);
    }

    rawText = BlankText(kRawHeaderSize);
    std::uint32_t rawLength = kRawHeaderSize;
    HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, rawText.data(), &rawLength, nullptr);
    rawText.resize(strnlen(rawText.data(), rawText.size()));  // a text ends at its NUL

    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(internet);

    newCookieText = "";
    const TextList lines = SplitText(rawText, "\r\n");
    for (int i = 1; i <= ListCount(lines); ++i) {
        const Text line = ListItem(lines, i);
        if (FindText(line, "Location:") != -1) redirectText = HeaderValue(line);
        if (FindText(line, "Set-Cookie") != -1) {
            const Text pair = CookiePairOf(line);
            if (TextLength(pair) > 0) newCookieText = ConcatText(newCookieText, pair, "; ");
        }
    }
    newCookieText = TextLeft(newCookieText, TextLength(newCookieText) - 2);
    if (TextLength(redirectText) == 0) redirectText = rawText;

    MergeCookies(cookieText, newCookieText);
    return response;
}
