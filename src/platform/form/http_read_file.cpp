#include "platform/form/http_read_file.h"

#include <cstdint>

#include "platform/inet/inet.h"

namespace form {
namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// One session serves every fetch of the run; it takes the proxy settings as they are at each request.
inet::HINTERNET Session() {
    static const inet::HINTERNET session =
        inet::InternetOpenA(kAgent, inet::INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    return session;
}

// The body of a request that has been answered; the empty buffer when it timed out or went beyond its
// limit, for what arrived is then no whole picture.
ByteBuffer TakeBody(inet::HINTERNET request) {
    ByteBuffer body;
    // The body is handed over whole, as received: a large picture is never copied.
    if (!inet::InternetTakeBody(request, &body)) {
        const std::uint32_t error = inet::GetLastError();
        if (error == inet::ERROR_INTERNET_TIMEOUT || error == inet::ERROR_INSUFFICIENT_BUFFER) body.clear();
    }
    return body;
}

}  // namespace

ByteBuffer HttpReadFile(const Text& url) {
    FetchStop unstopped;
    return HttpReadFile(url, unstopped);
}

ByteBuffer HttpReadFile(const Text& url, FetchStop& stop) { return HttpReadFile(url, stop, SIZE_MAX); }

ByteBuffer HttpReadFile(const Text& url, FetchStop& stop, std::size_t bodyLimit) {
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
    // A stop closes the request, which breaks off its send; the request is then the stop's to close.
    bool closeRequest = request != nullptr;
    if (request != nullptr && stop.Attach([request] { inet::InternetCloseHandle(request); })) {
        static constexpr char kAccept[] = "Accept: */*";
        inet::SetBodyLimit(request, bodyLimit);
        if (inet::HttpSendRequestA(request, kAccept, sizeof kAccept - 1, nullptr, 0)) body = TakeBody(request);
        closeRequest = stop.Detach();
        if (!closeRequest) body.clear();
    }
    if (closeRequest) inet::InternetCloseHandle(request);
    inet::InternetCloseHandle(connect);
    return body;
}

}  // namespace form
