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

}  // namespace

void FetchStop::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (request_ != nullptr) inet::InternetCloseHandle(request_);  // breaks off its send
    request_ = nullptr;
}

bool FetchStop::Keep(inet::HINTERNET request) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    request_ = request;
    return true;
}

bool FetchStop::Release() {
    std::lock_guard lock(mutex_);
    const bool kept = request_ != nullptr;
    request_ = nullptr;
    return kept;
}

ByteBuffer HttpReadFile(const Text& url) {
    FetchStop unstopped;
    return HttpReadFile(url, unstopped);
}

ByteBuffer HttpReadFile(const Text& url, FetchStop& stop) {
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
    bool closeRequest = request != nullptr;
    if (request != nullptr && stop.Keep(request)) {
        static constexpr char kAccept[] = "Accept: */*";
        // The body is handed over whole, as received: a large picture is never copied.
        if (inet::HttpSendRequestA(request, kAccept, sizeof kAccept - 1, nullptr, 0))
            inet::InternetTakeBody(request, &body);
        closeRequest = stop.Release();
        if (!closeRequest) body.clear();  // stopped meanwhile: the stop has closed the request
    }
    if (closeRequest) inet::InternetCloseHandle(request);
    inet::InternetCloseHandle(connect);
    return body;
}

}  // namespace form
