#pragma once
// A WinInet proxy list and bypass list, and the choice of proxy for one request.
#include <optional>
#include <string>
#include <vector>

namespace inet {

class ProxyList {
public:
    // proxies: "http=host:port https=host:port" or "host:port" for every scheme, entries separated by
    // spaces or ";". bypass: host patterns separated by spaces, ";" or ",".
    ProxyList(const std::string& proxies, const std::string& bypass);

    // The proxy as "http://host:port" for a request to host over scheme ("http" or "https"); std::nullopt
    // when the request goes direct. A proxy that is not plain HTTP is given as the empty text, which
    // callers treat as unusable.
    std::optional<std::string> For(const std::string& scheme, const std::string& host) const;

private:
    struct Entry {
        std::string scheme;  // empty: every scheme
        std::string server;
    };
    std::vector<Entry> entries_;
    std::vector<std::string> bypass_;
};

}  // namespace inet
