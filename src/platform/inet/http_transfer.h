#pragma once
// One HTTP exchange over libcurl, redirects included, taken in whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/proxy_list.h"
#include "platform/inet/transfer_stop.h"

namespace inet {

// A body is read in pieces of up to this many bytes: a picture of megabytes comes in a few reads and
// hand-overs, not in hundreds of curl's default 16 KiB.
inline constexpr std::size_t kBodyReadSize = 256 << 10;

struct TransferRequest {
    std::string url;                // absolute http or https URL of the first hop
    std::string verb;               // "GET", "POST", ...
    bool http10 = false;            // HTTP/1.0 instead of HTTP/1.1
    std::vector<std::string> headerLines;  // the caller's lines, in order
    std::optional<std::string> agent;      // sent as User-Agent unless the lines hold one
    std::optional<std::string> body;       // sent with Content-Length when present, even when empty
    bool followRedirects = true;
    bool allowHttpToHttps = false;
    const ProxyList* proxies = nullptr;    // null: direct, or as the environment says
    bool environmentProxy = false;         // no proxy list: http_proxy, https_proxy, all_proxy, no_proxy
    std::string certificateAuthorities;    // a PEM file; empty: the system's bundle
    std::size_t bodyLimit = SIZE_MAX;      // a body that grows beyond this many bytes breaks off there
                                           // (it never takes room for more)
    TransferStop* stop = nullptr;          // null: nothing breaks the transfer off
};

struct TransferResult {
    bool headersReceived = false;
    std::vector<std::string> headerLines;  // the final response: status line first, no line ends
    std::vector<std::uint8_t> body;
    bool bodyComplete = false;
    // WinInet error code of the failure, 0 when the exchange completed; a stopped exchange has no
    // headers and ERROR_INTERNET_OPERATION_CANCELLED, a body beyond the body limit
    // ERROR_INSUFFICIENT_BUFFER, a time-out ERROR_INTERNET_TIMEOUT.
    std::uint32_t error = 0;
};

// When an exchange gives up waiting, in milliseconds.
struct TransferTimeouts {
    std::uint32_t connectMs = 30000;  // bounds connecting
    std::uint32_t receiveMs = 60000;  // nothing received (and nothing sent) for this long once connected
    // Too slow: fewer than slowBytesPerSecond on average over slowWindowMs, from the first byte received.
    std::uint32_t slowBytesPerSecond = 100;
    std::uint32_t slowWindowMs = 30000;
};

TransferResult RunTransfer(const TransferRequest& request, const TransferTimeouts& timeouts);

}  // namespace inet
