/*
 * Implements WinInet-style HTTP calls on top of a registry of numbered handles. InternetOpenA
 * makes a Session, InternetConnectA a Connection that holds its Session, and HttpOpenRequestA a
 * Request that holds its Connection, each through shared_ptr, so handles can be closed in any
 * order. HttpSendRequestA combines that chain with the process-wide settings (time-outs, body
 * limit, CA file) into one TransferRequest, runs it to the end and stores the result in the
 * Request. InternetReadFile, InternetTakeBody and HttpQueryInfoA then serve that stored result
 * under the Request's mutex. A failing call leaves its code in a thread-local error that
 * GetLastError reads.
 */
#include "platform/inet/inet.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/inet/http_transfer.h"
#include "platform/inet/last_error.h"
#include "platform/inet/proxy_list.h"
#include "platform/inet/request_headers.h"
#include "platform/inet/unsafe_bytes.h"

namespace inet {
namespace {

// Set once by InternetOpenA and only read afterwards. At most one of proxies and preconfigured is
// set, depending on the access type.
struct Session {
    std::optional<std::string> agent;
    std::optional<ProxyList> proxies;  // std::nullopt: direct, or the environment's when preconfigured
    bool preconfigured = false;
};

// port 0 (INTERNET_INVALID_PORT_NUMBER) is kept as is and becomes 443 or 80 only at send time,
// according to the request's INTERNET_FLAG_SECURE.
struct Connection {
    std::shared_ptr<const Session> session;
    std::string server;
    int port = 0;
};

// The fields above the mutex are fixed once HttpOpenRequestA returns, so HttpSendRequestA reads
// them without locking.
struct Request {
    std::shared_ptr<const Connection> connection;
    std::string verb;
    std::string object;
    bool http10 = false;
    std::uint32_t flags = 0;
    TransferStop stop;  // closing the handle breaks off a send that runs

    std::mutex mutex;  // guards what follows
    // SIZE_MAX leaves only the process-wide limit in force, because the send takes the smaller of
    // the two.
    std::size_t bodyLimit = SIZE_MAX;
    bool sent = false;
    TransferResult response;
    // Offset into response.body of the next byte InternetReadFile hands out; each send and each
    // InternetTakeBody resets it to 0.
    size_t readPos = 0;
};

using Object = std::variant<std::shared_ptr<Session>, std::shared_ptr<Connection>, std::shared_ptr<Request>>;

// Handles are numbers, never addresses: a closed or made-up handle is refused rather than followed.
class Registry {
public:
    // Ids start at 1 and only count up, so a null handle never matches, and a closed id is not
    // handed to a later object.
    HINTERNET Add(Object object) {
        std::lock_guard lock(mutex_);
        std::uintptr_t id = ++last_;
        objects_.emplace(id, std::move(object));
        return reinterpret_cast<HINTERNET>(id);
    }
    // Yields null both for an unknown id and for a handle of another kind, such as a Connection
    // handle passed where a Request is wanted. Callers report both as ERROR_INVALID_HANDLE. The
    // returned shared_ptr keeps the object alive even if another thread closes the handle
    // meanwhile.
    template <class T>
    std::shared_ptr<T> Find(HINTERNET handle) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return nullptr;
        auto* found = std::get_if<std::shared_ptr<T>>(&it->second);
        return found ? *found : nullptr;
    }
    bool Remove(HINTERNET handle) {
        // Locals are destroyed in reverse order of declaration, so this one outlives the
        // lock_guard. Dropping the last reference, which may free a Request, its Connection and
        // its Session, therefore happens after the mutex is released.
        Object removed;  // destroyed outside the lock
        std::lock_guard lock(mutex_);
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end()) return false;
        removed = std::move(it->second);
        objects_.erase(it);
        return true;
    }

private:
    std::mutex mutex_;
    std::uintptr_t last_ = 0;
    std::unordered_map<std::uintptr_t, Object> objects_;
};

Registry& Handles() {
    static Registry registry;
    return registry;
}

// One per thread, so a failure on one thread never overwrites the error another thread is about to
// read.
thread_local std::uint32_t lastError = 0;
// Process-wide settings are atomics so any thread can change them. HttpSendRequestA reads them
// when it starts, so a change affects only sends that begin later. 256 << 20 is 268435456 bytes,
// that is 256 MiB.
std::atomic<std::uint32_t> connectTimeout{30000};
std::atomic<std::uint32_t> receiveTimeout{60000};
std::atomic<std::size_t> bodyLimit{std::size_t{256} << 20};
std::atomic<std::uint32_t> slowBytesPerSecond{100};
std::atomic<std::uint32_t> slowWindow{30000};
// Guards authorities, which as a std::string cannot be atomic.
std::mutex authoritiesMutex;
std::string authorities;

// Lets every failure path be one return that both records the error and yields the failure value.
template <class T>
T Fail(std::uint32_t error, T value) {
    lastError = error;
    return value;
}

// The URL is built by concatenation, so a ':', '/' or '@' in the server name would change the
// port, path or authority. Only letters, digits, '.', '-' and '_' get through.
bool IsHostByte(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }

// The HTTP token characters; a verb made of them cannot hold a space or a line break.
bool IsTokenByte(unsigned char c) {
    return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// The object name as it goes into the URL: control bytes, spaces and 8-bit bytes percent-encoded.
std::string ObjectPath(const std::string& object) {
    // A "/" is put in front when the name is empty or does not start with one: "" gives "/", and
    // "a?b" gives "/a?b" before escaping.
    return (object.empty() || object.front() != '/' ? "/" : "") + EscapeUnsafeBytes(object);
}

// Each line gets its own CR LF with no blank line after the last. {"HTTP/1.1 200 OK", "A: b"}
// gives "HTTP/1.1 200 OK\r\nA: b\r\n".
std::string RawHeaders(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

HINTERNET InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy, const char* proxyBypass,
                        std::uint32_t) {
    auto session = std::make_shared<Session>();
    if (agent && *agent) {
        std::string a = agent;
        // find_first_of gives npos when there is no break, and min then keeps the whole text;
        // "Bot\r\nX: y" becomes "Bot".
        a.resize(std::min(a.size(), a.find_first_of("\r\n")));  // one header line, never more
        session->agent = a;
    }
    if (accessType == INTERNET_OPEN_TYPE_PROXY) {
        if (!proxy) return Fail(ERROR_INVALID_PARAMETER, HINTERNET{});
        // The proxy list is parsed once, here; a null bypass counts as an empty one.
        session->proxies.emplace(proxy, proxyBypass ? proxyBypass : "");
    } else if (accessType == INTERNET_OPEN_TYPE_PRECONFIG) {
        session->preconfigured = true;
    } else if (accessType != INTERNET_OPEN_TYPE_DIRECT) {
        return Fail(ERROR_INVALID_PARAMETER, HINTERNET{});
    }
    return Handles().Add(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET internet, const char* serverName, int serverPort, const char* userName,
                           const char* password, std::uint32_t service, std::uint32_t, std::uintptr_t) {
    // flags and context are ignored. Port 0 passes the range check and means the scheme's default
    // port at send time.
    auto session = Handles().Find<Session>(internet);
    if (!session) return Fail(ERROR_INVALID_HANDLE, HINTERNET{});
    if (service != INTERNET_SERVICE_HTTP || userName || password || serverPort < 0 || serverPort > 65535)
        return Fail(ERROR_INVALID_PARAMETER, HINTERNET{});
    // A null name becomes empty and is refused as an invalid URL.
    std::string server = serverName ? serverName : "";
    if (server.empty() || !std::all_of(server.begin(), server.end(), [](char c) { return IsHostByte(c); }))
        return Fail(ERROR_INTERNET_INVALID_URL, HINTERNET{});
    auto connection = std::make_shared<Connection>();
    connection->session = std::move(session);
    connection->server = std::move(server);
    connection->port = serverPort;
    return Handles().Add(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connect, const char* verb, const char* objectName, const char* version,
                           const char* referrer, const char* const* acceptTypes, std::uint32_t flags,
                           std::uintptr_t) {
    auto connection = Handles().Find<Connection>(connect);
    if (!connection) return Fail(ERROR_INVALID_HANDLE, HINTERNET{});
    // An empty verb also means GET. The version must be exactly one of the two strings, and a null
    // objectName becomes "", which ObjectPath turns into "/".
    std::string v = verb && *verb ? verb : "GET";
    std::string ver = version && *version ? version : "HTTP/1.1";
    if (referrer || acceptTypes || !std::all_of(v.begin(), v.end(), [](char c) { return IsTokenByte(c); }) ||
        (ver != "HTTP/1.1" && ver != "HTTP/1.0"))
        return Fail(ERROR_INVALID_PARAMETER, HINTERNET{});
    auto request = std::make_shared<Request>();
    request->connection = std::move(connection);
    request->verb = std::move(v);
    request->object = objectName ? objectName : "";
    request->http10 = ver == "HTTP/1.0";
    request->flags = flags;
    return Handles().Add(std::move(request));
}

bool HttpSendRequestA(HINTERNET handle, const char* headers, std::uint32_t headersLength, const void* optional,
                      std::uint32_t optionalLength) {
    auto request = Handles().Find<Request>(handle);
    if (!request) return Fail(ERROR_INVALID_HANDLE, false);
    const Connection& connection = *request->connection;
    const Session& session = *connection.session;
    const bool secure = request->flags & INTERNET_FLAG_SECURE;

    TransferRequest transfer;
    int port = connection.port != INTERNET_INVALID_PORT_NUMBER ? connection.port : secure ? 443 : 80;
    transfer.url = std::string(secure ? "https://" : "http://") + connection.server + ":" + std::to_string(port) +
                   ObjectPath(request->object);
    transfer.verb = request->verb;
    transfer.http10 = request->http10;
    if (headers) {
        // 0xFFFFFFFF means the text ends at the NUL; any other value takes exactly that many
        // bytes.
        size_t length = headersLength == 0xFFFFFFFFu ? std::strlen(headers) : headersLength;
        transfer.headerLines = HeaderLines(std::string_view(headers, length));
    }
    transfer.agent = session.agent;
    // A body is sent only when there is both a pointer and a nonzero length.
    if (optional && optionalLength > 0) transfer.body.emplace(static_cast<const char*>(optional), optionalLength);
    transfer.followRedirects = !(request->flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    transfer.allowHttpToHttps = request->flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    // The pointer stays valid through RunTransfer: the local request keeps its Connection and
    // Session alive even if every handle is closed.
    transfer.proxies = session.proxies ? &*session.proxies : nullptr;
    transfer.environmentProxy = session.preconfigured;
    {
        std::lock_guard lock(authoritiesMutex);
        transfer.certificateAuthorities = authorities;
    }

    // stop is outside the mutex, so InternetCloseHandle on another thread can signal it while this
    // send holds the lock.
    transfer.stop = &request->stop;
    TransferTimeouts timeouts;
    timeouts.connectMs = connectTimeout.load();
    timeouts.receiveMs = receiveTimeout.load();
    timeouts.slowBytesPerSecond = slowBytesPerSecond.load();
    timeouts.slowWindowMs = slowWindow.load();

    // Held for the whole transfer: reads, queries, SetBodyLimit and a second send on the same
    // handle wait until this send ends.
    std::lock_guard lock(request->mutex);
    // Example: 256 MiB for the process and 1 MiB for this request gives 1 MiB.
    transfer.bodyLimit = std::min(bodyLimit.load(), request->bodyLimit);
    // A repeated send replaces the earlier response and starts reading from the beginning again.
    request->response = RunTransfer(transfer, timeouts);
    request->sent = true;
    request->readPos = 0;
    // Only missing headers fail the send. A body that broke off is reported later by
    // InternetReadFile or InternetTakeBody, from the error stored in response.
    if (!request->response.headersReceived) return Fail(request->response.error, false);
    return true;
}

bool InternetReadFile(HINTERNET handle, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead) {
    auto request = Handles().Find<Request>(handle);
    if (!request) return Fail(ERROR_INVALID_HANDLE, false);
    // The output pointer is required, but buffer may be null when bytesToRead is 0.
    if (!bytesRead || (!buffer && bytesToRead > 0)) return Fail(ERROR_INVALID_PARAMETER, false);
    *bytesRead = 0;
    std::lock_guard lock(request->mutex);
    if (!request->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE, false);
    const TransferResult& response = request->response;
    // readPos never passes body.size(), because it grows by at most left.
    size_t left = response.body.size() - request->readPos;
    if (left == 0) {
        // Every stored byte is delivered before a break is reported. With a 10-byte body that
        // broke off, reads yield the 10 bytes and then fail with the stored error, or with
        // CONNECTION_ABORTED when none was stored.
        if (!response.bodyComplete) return Fail(response.error ? response.error : ERROR_INTERNET_CONNECTION_ABORTED, false);
        return true;
    }
    // Example: 100 bytes left and bytesToRead 64 give 64 now, then 36, then 0 with true at the
    // end.
    size_t n = std::min<size_t>(left, bytesToRead);
    std::memcpy(buffer, response.body.data() + request->readPos, n);
    request->readPos += n;
    *bytesRead = static_cast<std::uint32_t>(n);
    return true;
}

bool InternetTakeBody(HINTERNET handle, std::vector<std::uint8_t>* body) {
    auto request = Handles().Find<Request>(handle);
    if (!request) return Fail(ERROR_INVALID_HANDLE, false);
    if (!body) return Fail(ERROR_INVALID_PARAMETER, false);
    std::lock_guard lock(request->mutex);
    if (!request->sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE, false);
    TransferResult& response = request->response;
    *body = std::move(response.body);
    // Gives the moved-from vector a defined empty state, so later reads find nothing left and
    // report the end, or the break.
    response.body.clear();
    // Drops what InternetReadFile already delivered: of a 1000-byte body with 300 read, 700 bytes
    // are handed over.
    const std::size_t read = std::min(request->readPos, body->size());
    body->erase(body->begin(), body->begin() + static_cast<std::ptrdiff_t>(read));
    request->readPos = 0;
    if (response.bodyComplete) return true;
    return Fail(response.error ? response.error : ERROR_INTERNET_CONNECTION_ABORTED, false);
}

// index is ignored.
bool HttpQueryInfoA(HINTERNET handle, std::uint32_t infoLevel, void* buffer, std::uint32_t* bufferLength,
                    std::uint32_t*) {
    auto request = Handles().Find<Request>(handle);
    if (!request) return Fail(ERROR_INVALID_HANDLE, false);
    if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF) return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST, false);
    if (!bufferLength) return Fail(ERROR_INVALID_PARAMETER, false);
    std::lock_guard lock(request->mutex);
    if (!request->sent || !request->response.headersReceived) return Fail(ERROR_HTTP_HEADER_NOT_FOUND, false);
    std::string text = RawHeaders(request->response.headerLines);
    // The needed size counts the NUL: 40 bytes of header text need 41, yet success reports 40.
    if (!buffer || *bufferLength < text.size() + 1) {
        *bufferLength = static_cast<std::uint32_t>(text.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER, false);
    }
    std::memcpy(buffer, text.data(), text.size());
    static_cast<char*>(buffer)[text.size()] = '\0';
    *bufferLength = static_cast<std::uint32_t>(text.size());
    return true;
}

bool InternetCloseHandle(HINTERNET handle) {
    // Stop is signalled before Remove so a send running on this request breaks off. Any other kind
    // of handle is only removed.
    if (auto request = Handles().Find<Request>(handle)) request->stop.Stop();
    if (!Handles().Remove(handle)) return Fail(ERROR_INVALID_HANDLE, false);
    return true;
}

std::uint32_t GetLastError() { return lastError; }

void SetLastError(std::uint32_t error) { lastError = error; }

// A null path is stored as the empty text; each later send copies whatever is stored at that
// moment.
void SetCertificateAuthorities(const char* pemFile) {
    std::lock_guard lock(authoritiesMutex);
    authorities = pemFile ? pemFile : "";
}

// Read at the start of each send, so it affects only requests sent afterwards.
void SetBodyLimit(std::size_t bytes) { bodyLimit = bytes; }

bool SetBodyLimit(HINTERNET handle, std::size_t bytes) {
    auto request = Handles().Find<Request>(handle);
    if (!request) return Fail(ERROR_INVALID_HANDLE, false);
    // Waits behind a send running on this handle, so the new limit applies only to the next send.
    std::lock_guard lock(request->mutex);
    request->bodyLimit = bytes;
    return true;
}

// bytesPerSecond 0 is accepted; it makes SlowTransfer's byte threshold 0, so no transfer counts as
// too slow.
bool SetSlowTransferLimit(std::uint32_t bytesPerSecond, std::uint32_t windowMs) {
    if (windowMs == 0) return Fail(ERROR_INVALID_PARAMETER, false);
    slowBytesPerSecond = bytesPerSecond;
    slowWindow = windowMs;
    return true;
}

bool InternetSetOptionA(HINTERNET handle, std::uint32_t option, const void* buffer, std::uint32_t bufferLength) {
    if (handle != nullptr) return Fail(ERROR_INVALID_HANDLE, false);
    if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT)
        return Fail(ERROR_INTERNET_INVALID_OPTION, false);
    if (buffer == nullptr || bufferLength != sizeof(std::uint32_t)) return Fail(ERROR_INVALID_PARAMETER, false);
    std::uint32_t ms;
    // Copied bytewise because the caller's buffer need not be aligned for a uint32_t.
    std::memcpy(&ms, buffer, sizeof ms);
    if (ms == 0) return Fail(ERROR_INVALID_PARAMETER, false);
    (option == INTERNET_OPTION_CONNECT_TIMEOUT ? connectTimeout : receiveTimeout) = ms;
    return true;
}

}  // namespace inet
