#include "platform/form/http_read_file.h"

#include <cstdint>

#include "platform/inet/inet.h"

namespace form {
namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr std::uint32_t kReadSize = 4096;

// One session serves every fetch of the run; it takes the proxy settings as they are at each request.
inet::HINTERNET Session() {
    static const inet::HINTERNET session =
        inet::InternetOpenA(kAgent, inet::INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    return session;
}

}  // namespace

ByteBuffer HttpReadFile(const Text& url) {
    ByteBuffer body;
    if (url.empty()) return body;
    const Text target = url.substr(0, url.find('#'));
    inet::URL_COMPONENTSA parts;
    if (!inet::InternetCrackUrlA(target.c_str(), static_cast<std::uint32_t>(target.size()), 0, &parts) ||
        parts.nScheme == inet::INTERNET_SCHEME_UNKNOWN)
        return body;
    const inet::HINTERNET session = Session();
    if (session == nullptr) return body;

    const inet::HINTERNET connect = inet::InternetConnectA(session, parts.hostName.c_str(), parts.nPort, nullptr,
                                                           nullptr, inet::INTERNET_SERVICE_HTTP, 0, 0);
    if (connect == nullptr) return body;
    std::uint32_t flags = inet::INTERNET_FLAG_RELOAD | inet::INTERNET_FLAG_DONT_CACHE;
    if (parts.nScheme == inet::INTERNET_SCHEME_HTTPS) flags |= inet::INTERNET_FLAG_SECURE;
    const std::string object = parts.urlPath + parts.extraInfo;
    const inet::HINTERNET request =
        inet::HttpOpenRequestA(connect, "GET", object.c_str(), "HTTP/1.0", nullptr, nullptr, flags, 0);
    if (request != nullptr) {
        static constexpr char kAccept[] = "Accept: */*";
        if (inet::HttpSendRequestA(request, kAccept, sizeof kAccept - 1, nullptr, 0)) {
            std::uint8_t chunk[kReadSize];
            std::uint32_t n = 0;
            while (inet::InternetReadFile(request, chunk, kReadSize, &n) && n > 0)
                body.insert(body.end(), chunk, chunk + n);
        }
        inet::InternetCloseHandle(request);
    }
    inet::InternetCloseHandle(connect);
    return body;
}

}  // namespace form
