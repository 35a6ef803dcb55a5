#include "platform/inet/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

#include "base/buffer_store.h"
#include "platform/inet/curl_url.h"
#include "platform/inet/inet.h"
#include "platform/inet/request_headers.h"
#include "platform/inet/slow_transfer.h"
#include "platform/inet/unsafe_bytes.h"

namespace inet {
namespace {

constexpr int kMaxRedirects = 20;

void StartCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string url;
    std::string scheme;
    std::string host;
    std::string port;

    bool SameOrigin(const UrlParts& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

// target resolved against base (when given); std::nullopt when it is no URL at all.
std::optional<UrlParts> ParseUrl(const std::string& target, const std::string* base) {
    UrlHandle u(curl_url());
    if (!u) return std::nullopt;
    if (base && curl_url_set(u.get(), CURLUPART_URL, base->c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    std::string escaped = EscapeUnsafeBytes(target);
    if (curl_url_set(u.get(), CURLUPART_URL, escaped.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    UrlPart(u.get(), CURLUPART_URL, &parts.url);
    UrlPart(u.get(), CURLUPART_SCHEME, &parts.scheme);
    UrlPart(u.get(), CURLUPART_HOST, &parts.host);
    UrlPart(u.get(), CURLUPART_PORT, &parts.port, CURLU_DEFAULT_PORT);
    for (char& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return parts;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int StatusOf(std::string_view statusLine) {
    size_t space = statusLine.find(' ');
    if (statusLine.substr(0, 5) != "HTTP/" || space == std::string_view::npos) return 0;
    int status = 0;
    for (size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
        char c = statusLine[i];
        if (c < '0' || c > '9') return 0;
        status = status * 10 + (c - '0');
    }
    return status;
}

std::optional<std::string> LocationOf(const std::vector<std::string>& lines) {
    for (size_t i = 1; i < lines.size(); ++i) {
        if (!NamesHeader(lines[i], "Location")) continue;
        std::string_view value = std::string_view(lines[i]).substr(lines[i].find(':') + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        return std::string(value);
    }
    return std::nullopt;
}

// One exchange with one server: the response's header lines and body, or the redirect it asks us to follow.
struct Hop {
    const UrlParts* url = nullptr;
    std::size_t bodyLimit = SIZE_MAX;
    bool mayFollow = false;
    bool allowHttpToHttps = false;

    std::vector<std::string> lines;
    int status = 0;
    bool expectStatusLine = true;
    bool headersDone = false;
    std::vector<std::uint8_t> body;
    bool bodyCut = false;          // the body went beyond the limit
    std::optional<UrlParts> next;  // set when the response is a redirect we follow

    // The receive time-out: nothing received (and nothing sent) for this long once connected; and the
    // slow transfer, too few bytes over a window.
    CURL* easy = nullptr;
    std::chrono::milliseconds receiveLimit{0};
    std::chrono::steady_clock::time_point lastTraffic = std::chrono::steady_clock::now();
    curl_off_t sent = 0;
    std::uint64_t received = 0;  // header and body bytes
    SlowTransfer slow{0, std::chrono::milliseconds(0)};
    bool timedOut = false;

    void Received(std::size_t n) {
        lastTraffic = std::chrono::steady_clock::now();
        received += n;
    }
};

void DecideRedirect(Hop& hop) {
    if (!hop.mayFollow || !IsRedirect(hop.status)) return;
    std::optional<std::string> location = LocationOf(hop.lines);
    if (!location || location->empty()) return;
    std::optional<UrlParts> target = ParseUrl(*location, &hop.url->url);
    if (!target) return;
    const std::string& from = hop.url->scheme;
    const std::string& to = target->scheme;
    bool allowed = (to == "http" && from == "http") || (to == "https" && from == "https") ||
                   (to == "https" && from == "http" && hop.allowHttpToHttps);
    if (allowed) hop.next = std::move(target);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    Hop& hop = *static_cast<Hop*>(user);
    const size_t total = size * count;
    hop.Received(total);
    std::string_view line(data, total);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (hop.headersDone) return total;  // trailers of a chunked body
    if (hop.expectStatusLine) {
        if (line.empty()) return total;
        hop.lines.assign(1, std::string(line));
        hop.status = StatusOf(line);
        hop.expectStatusLine = false;
        return total;
    }
    if (!line.empty()) {
        hop.lines.emplace_back(line);
        return total;
    }
    if (hop.status >= 100 && hop.status < 200) {  // an interim response; the real one follows
        hop.expectStatusLine = true;
        return total;
    }
    hop.headersDone = true;
    DecideRedirect(hop);
    if (hop.next) return 0;  // a redirect we follow: its body is not wanted
    // Room for the announced body at once, so that a large one is not moved as it grows; a claim beyond
    // what would be kept, or beyond a sane first guess, reserves no more than those.
    const std::size_t firstGuess = std::min<std::size_t>(hop.bodyLimit, std::size_t(64) << 20);
    curl_off_t announced = -1;
    if (curl_easy_getinfo(hop.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0) {
        const std::size_t room = std::min(static_cast<std::size_t>(announced), firstGuess);
        // Storage an earlier picture let go of serves, when some fits: new storage would fault in page by page.
        hop.body = buffers::WithRoom(room, std::min(2 * room, hop.bodyLimit));
    }
    return total;
}

// Room for n more bytes, n within the limit. The body doubles its room as it grows until that would pass
// half the limit, and then takes room for the limit at once: it is moved only while it holds at most half
// the limit, so a move never holds more than the limit, and its room never passes the limit.
void MakeRoom(std::vector<std::uint8_t>& body, std::size_t n, std::size_t limit) {
    const std::size_t needed = body.size() + n;
    if (needed <= body.capacity()) return;
    std::size_t room = std::max(needed, 2 * body.capacity());
    if (room > limit / 2) room = std::max(needed, limit);
    ByteBuffer grown = buffers::WithRoom(room, room);
    grown.assign(body.begin(), body.end());
    buffers::GiveBack(std::move(body));
    body = std::move(grown);
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Hop& hop = *static_cast<Hop*>(user);
    const std::size_t n = size * count;
    hop.Received(n);
    if (hop.next) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    const std::size_t fits = hop.bodyLimit - hop.body.size();
    hop.bodyCut = n > fits;  // no end in sight: keep what fits and stop
    const std::size_t kept = hop.bodyCut ? fits : n;
    MakeRoom(hop.body, kept, hop.bodyLimit);
    hop.body.insert(hop.body.end(), bytes, bytes + kept);
    return hop.bodyCut ? 0 : n;
}

// Called about once a second while nothing moves: ends the exchange once nothing has been received for
// the receive time-out, or once it comes too slowly. The clock starts when the connection is up;
// connecting has its own time-out.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    Hop& hop = *static_cast<Hop*>(user);
    const auto now = std::chrono::steady_clock::now();
    curl_off_t connected = 0;
    curl_easy_getinfo(hop.easy, CURLINFO_CONNECT_TIME_T, &connected);
    if (connected == 0 || uploaded != hop.sent) {
        hop.sent = uploaded;
        hop.lastTraffic = now;
        return 0;
    }
    hop.timedOut = now - hop.lastTraffic >= hop.receiveLimit || hop.slow.TooSlow(now, hop.received);
    return hop.timedOut ? 1 : 0;
}

std::uint32_t ErrorOf(CURLcode rc) {
    switch (rc) {
    case CURLE_OK: return 0;
    case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_INVALID_URL;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURE_FAILURE;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

struct EasyCloser {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiCloser {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// How an exchange ended: curl's result, unless the loop that runs it failed itself or a stop broke it off.
struct Ending {
    CURLcode result = CURLE_OK;
    CURLMcode loopFailure = CURLM_OK;
    bool stopped = false;
};

std::uint32_t ErrorOf(const Ending& ending) {
    if (ending.loopFailure == CURLM_OK) return ErrorOf(ending.result);
    return ending.loopFailure == CURLM_OUT_OF_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INTERNET_INTERNAL_ERROR;
}

// The exchange on easy, as curl_easy_perform runs it, but in a loop that a stop wakes and ends.
Ending PerformUnlessStopped(CURL* easy, TransferStop& stop) {
    Ending ending;
    std::unique_ptr<CURLM, MultiCloser> multi(curl_multi_init());
    if (!multi) {
        ending.loopFailure = CURLM_OUT_OF_MEMORY;
        return ending;
    }
    if ((ending.loopFailure = curl_multi_add_handle(multi.get(), easy)) != CURLM_OK) return ending;
    CURLM* const m = multi.get();
    ending.stopped = !stop.Attach([m] { curl_multi_wakeup(m); });
    while (!ending.stopped) {
        int running = 0;
        if ((ending.loopFailure = curl_multi_perform(m, &running)) != CURLM_OK) break;
        if (running == 0) {
            int left = 0;
            ending.result = CURLE_RECV_ERROR;
            while (CURLMsg* message = curl_multi_info_read(m, &left)) {
                if (message->msg == CURLMSG_DONE) ending.result = message->data.result;
            }
            break;
        }
        ending.stopped = stop.Stopped();
        if (ending.stopped) break;
        if ((ending.loopFailure = curl_multi_poll(m, nullptr, 0, 1000, nullptr)) != CURLM_OK) break;
    }
    stop.Detach();
    curl_multi_remove_handle(m, easy);
    return ending;
}
struct ListCloser {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The header list handed to curl: the caller's lines as given, then blanks for curl's own headers that
// the caller did not ask for.
std::unique_ptr<curl_slist, ListCloser> CurlHeaders(const std::vector<std::string>& lines) {
    curl_slist* list = nullptr;
    auto add = [&list](const std::string& entry) {
        if (curl_slist* grown = curl_slist_append(list, entry.c_str())) list = grown;
    };
    for (const std::string& line : lines) {
        size_t colon = line.find(':');
        bool emptyValue = line.find_first_not_of(" \t", colon + 1) == std::string::npos;
        add(emptyValue ? line.substr(0, colon) + ";" : line);  // curl drops "Name:"; "Name;" sends it empty
    }
    for (const char* own : {"Accept", "Expect", "Content-Type"}) {
        if (!HasHeader(lines, own)) add(std::string(own) + ":");
    }
    return std::unique_ptr<curl_slist, ListCloser>(list);
}

}  // namespace

TransferResult RunTransfer(const TransferRequest& request, const TransferTimeouts& timeouts) {
    StartCurlOnce();
    TransferResult result;
    std::optional<UrlParts> first = ParseUrl(request.url, nullptr);
    if (!first || (first->scheme != "http" && first->scheme != "https")) {
        result.error = ERROR_INTERNET_INVALID_URL;
        return result;
    }
    UrlParts url = *first;
    std::string verb = request.verb;
    std::optional<std::string> body = request.body;
    std::vector<std::string> lines = request.headerLines;

    for (int hops = 0;; ++hops) {
        if (request.stop != nullptr && request.stop->Stopped()) {
            result.error = ERROR_INTERNET_OPERATION_CANCELLED;
            return result;
        }
        std::unique_ptr<CURL, EasyCloser> easy(curl_easy_init());
        if (!easy) {
            result.error = ERROR_INTERNET_CONNECTION_ABORTED;
            return result;
        }
        CURL* c = easy.get();
        Hop hop;
        hop.url = &url;
        hop.bodyLimit = request.bodyLimit;
        hop.mayFollow = request.followRedirects && hops < kMaxRedirects;
        hop.allowHttpToHttps = request.allowHttpToHttps;
        hop.easy = c;
        hop.receiveLimit = std::chrono::milliseconds(timeouts.receiveMs);
        hop.slow = SlowTransfer(timeouts.slowBytesPerSecond, std::chrono::milliseconds(timeouts.slowWindowMs));

        curl_easy_setopt(c, CURLOPT_URL, url.url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(kBodyReadSize));
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                         request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connectMs));
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &hop);
        if (!request.certificateAuthorities.empty())
            curl_easy_setopt(c, CURLOPT_CAINFO, request.certificateAuthorities.c_str());

        std::optional<std::string> proxy = request.proxies ? request.proxies->For(url.scheme, url.host) : std::nullopt;
        if (proxy && proxy->empty()) {
            result.error = ERROR_INTERNET_INVALID_URL;  // a proxy we cannot speak to
            return result;
        }
        curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a tunnel's answer is no response
        if (proxy) {
            curl_easy_setopt(c, CURLOPT_PROXY, proxy->c_str());
            curl_easy_setopt(c, CURLOPT_NOPROXY, "");
            curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        } else if (!request.environmentProxy) {
            curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
            curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
        }  // else libcurl reads the environment's proxy variables for this hop

        auto headers = CurlHeaders(lines);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        if (request.agent && !HasHeader(lines, "User-Agent"))
            curl_easy_setopt(c, CURLOPT_USERAGENT, request.agent->c_str());

        if (body || verb == "POST") {
            const std::string data = body.value_or(std::string());
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
            curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, data.c_str());
            if (verb != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.c_str());
        } else if (verb == "GET") {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        } else if (verb == "HEAD") {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.c_str());
        }

        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &hop);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &hop);

        const Ending ending =
            request.stop != nullptr ? PerformUnlessStopped(c, *request.stop) : Ending{curl_easy_perform(c)};
        if (ending.stopped) {
            result.error = ERROR_INTERNET_OPERATION_CANCELLED;
            return result;
        }
        if (hop.next && ending.loopFailure == CURLM_OK) {
            // 303, and 301/302 after a POST, continue as a GET without body; 307 and 308 repeat the request.
            if (hop.status == 303 ? verb != "HEAD" : (hop.status == 301 || hop.status == 302) && verb == "POST") {
                verb = "GET";
                body.reset();
            }
            // Credentials and cookies the caller meant for one server do not travel to another.
            if (!hop.next->SameOrigin(*first)) lines = WithoutHeaders(lines, {"Authorization", "Cookie", "Host"});
            url = std::move(*hop.next);
            continue;
        }
        result.headersReceived = hop.headersDone;
        result.headerLines = std::move(hop.lines);
        result.body = std::move(hop.body);
        const bool failed = ending.loopFailure != CURLM_OK || ending.result != CURLE_OK;
        result.bodyComplete = !failed;
        result.error = hop.timedOut      ? ERROR_INTERNET_TIMEOUT
                       : hop.bodyCut     ? ERROR_INSUFFICIENT_BUFFER
                       : failed          ? ErrorOf(ending)
                       : hop.headersDone ? 0
                                         : ERROR_HTTP_INVALID_SERVER_RESPONSE;
        return result;
    }
}

}  // namespace inet
