#pragma once
// One HTTP exchange over libcurl, redirects included, taken in whole.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/proxy_list.h"

namespace inet {

// Lets another thread break off a transfer: Stop ends the exchange that runs at once (it wakes the
// transfer from its wait) and makes every later one with it fail before it connects.
class TransferStop {
public:
    void Stop();
    bool Stopped() const;

    // For RunTransfer: the libcurl multi handle to wake while an exchange runs on it. Attach is false
    // (and attaches nothing) once stopped.
    bool Attach(void* multi);
    void Detach();

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    void* multi_ = nullptr;
};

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
    TransferStop* stop = nullptr;          // null: nothing breaks the transfer off
};

struct TransferResult {
    bool headersReceived = false;
    std::vector<std::string> headerLines;  // the final response: status line first, no line ends
    std::vector<std::uint8_t> body;
    bool bodyComplete = false;
    // WinInet error code of the failure, 0 when the exchange completed; a stopped exchange has no
    // headers and ERROR_INTERNET_OPERATION_CANCELLED.
    std::uint32_t error = 0;
};

// connectMs bounds connecting; receiveMs ends the exchange once nothing has been received for that long.
TransferResult RunTransfer(const TransferRequest& request, std::uint32_t connectMs, std::uint32_t receiveMs);

}  // namespace inet
