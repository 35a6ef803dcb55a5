// Splitting a URL into its parts.
#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "platform/inet/curl_url.h"
#include "platform/inet/inet.h"
#include "platform/inet/last_error.h"
#include "platform/inet/unsafe_bytes.h"

namespace inet {

namespace {

// "scheme://" and then the authority; libcurl alone would also take "http:/h" and "http:///h".
bool HasAuthority(const std::string& url) {
    const std::size_t colon = url.find(':');
    return colon != std::string::npos && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3 &&
           url[colon + 3] != '/';
}

}  // namespace

// Only flags 0 is accepted. On success all of components is replaced; on failure it is left
// untouched and the last error is set.
bool InternetCrackUrlA(const char* url, std::uint32_t urlLength, std::uint32_t flags, URL_COMPONENTSA* components) {
    if (url == nullptr || components == nullptr || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A length of 0 measures the URL up to its NUL. An explicit length may take in embedded NULs,
    // and the check below rejects them.
    const std::string text(url, urlLength != 0 ? urlLength : std::strlen(url));
    UrlHandle u(curl_url());
    // libcurl parses the escaped copy, while the NUL and authority checks look at the raw text.
    const std::string escaped = EscapeUnsafeBytes(text);
    URL_COMPONENTSA parts;
    std::string port;
    // Any of these counts as an invalid URL: no handle, an embedded NUL, no authority, a libcurl
    // parse error, or a missing scheme or empty host. Schemes libcurl does not support are still
    // accepted, and the path is kept as written.
    if (!u || text.find('\0') != std::string::npos || !HasAuthority(text) ||
        curl_url_set(u.get(), CURLUPART_URL, escaped.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
            CURLUE_OK ||
        !UrlPart(u.get(), CURLUPART_SCHEME, &parts.scheme) || !UrlPart(u.get(), CURLUPART_HOST, &parts.hostName) ||
        parts.hostName.empty()) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return false;
    }
    // Lowercased first, so "HTTPS" also maps to INTERNET_SCHEME_HTTPS.
    for (char& c : parts.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    parts.nScheme = parts.scheme == "http"    ? INTERNET_SCHEME_HTTP
                    : parts.scheme == "https" ? INTERNET_SCHEME_HTTPS
                                              : INTERNET_SCHEME_UNKNOWN;
    if (UrlPart(u.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT)) parts.nPort = std::stoi(port);
    UrlPart(u.get(), CURLUPART_USER, &parts.userName);
    UrlPart(u.get(), CURLUPART_PASSWORD, &parts.password);
    if (!UrlPart(u.get(), CURLUPART_PATH, &parts.urlPath) || parts.urlPath.empty()) parts.urlPath = "/";
    std::string query, fragment;
    // Query and fragment keep their leading marks in one string, for example "?a=1#top".
    if (UrlPart(u.get(), CURLUPART_QUERY, &query)) parts.extraInfo += "?" + query;
    if (UrlPart(u.get(), CURLUPART_FRAGMENT, &fragment)) parts.extraInfo += "#" + fragment;
    *components = std::move(parts);
    return true;
}

}  // namespace inet
