#pragma once
// libcurl's URL handles, as both the transfer and the URL cracking use them.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace inet {

struct UrlHandleCloser {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleCloser>;

// Reads one part of the URL into out; false (out untouched) when the URL has no such part.
inline bool UrlPart(CURLU* u, CURLUPart part, std::string* out, unsigned flags = 0) {
    char* value = nullptr;
    const bool found = curl_url_get(u, part, &value, flags) == CURLUE_OK && value != nullptr;
    if (found) *out = value;
    curl_free(value);
    return found;
}

}  // namespace inet
