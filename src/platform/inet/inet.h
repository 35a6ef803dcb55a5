#pragma once
// Internet sessions, connections and HTTP requests, shaped as the ANSI WinInet calls the web access
// subsystem makes. Handles may be closed in any order; calls on different threads are independent.
//
// What the layer does for a request: it never caches, never handles cookies of its own, speaks only
// http and https, sends the caller's header lines as given (adding only Host, the agent as User-Agent when
// the caller gave none, Content-Length for a body, and Proxy-Connection through a proxy), follows
// redirects unless told not to (http to https only with INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS, https to
// http never; cookies and credentials are not carried to another server), and gives up on a server that
// does not connect, sends nothing for the receive time-out, sends too slowly (the slow-transfer limit), or
// sends a body beyond the body limit (then the body breaks off there). So every request ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace inet {

struct InternetObject;
using HINTERNET = InternetObject*;

inline constexpr std::uint32_t INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr std::uint32_t INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr std::uint32_t INTERNET_OPEN_TYPE_PROXY = 3;
inline constexpr std::uint32_t INTERNET_SERVICE_HTTP = 3;
inline constexpr int INTERNET_INVALID_PORT_NUMBER = 0;  // the scheme's default port

inline constexpr std::uint32_t INTERNET_FLAG_RELOAD = 0x80000000u;
inline constexpr std::uint32_t INTERNET_FLAG_DONT_CACHE = 0x04000000u;
inline constexpr std::uint32_t INTERNET_FLAG_SECURE = 0x00800000u;
inline constexpr std::uint32_t INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000u;
inline constexpr std::uint32_t INTERNET_FLAG_NO_COOKIES = 0x00080000u;
inline constexpr std::uint32_t INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS = 0x00004000u;
inline constexpr std::uint32_t INTERNET_FLAG_NEED_FILE = 0x00000010u;

inline constexpr std::uint32_t HTTP_QUERY_RAW_HEADERS_CRLF = 22;

// Error codes left by a failed call, read with GetLastError on the same thread.
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr std::uint32_t ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr std::uint32_t ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr std::uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr std::uint32_t ERROR_INTERNET_INVALID_OPTION = 12009;
inline constexpr std::uint32_t ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr std::uint32_t ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr std::uint32_t ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
inline constexpr std::uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr std::uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr std::uint32_t ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr std::uint32_t ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr std::uint32_t ERROR_HTTP_INVALID_QUERY_REQUEST = 12154;
inline constexpr std::uint32_t ERROR_INTERNET_SECURE_FAILURE = 12175;

// A session. accessType DIRECT ignores every proxy setting of the environment. PRECONFIG takes the
// environment's proxy settings (http_proxy, https_proxy, all_proxy, no_proxy) as they are when each request
// is sent; proxy and bypass are not used then. PROXY takes a WinInet
// proxy list ("http=host:port", "https=host:port", or "host:port" for both, separated by spaces or ";")
// and a bypass list of host patterns ("*" and "?" wildcards, "<local>" for names without a dot). A scheme
// without a proxy in the list is reached directly. agent may be null: no User-Agent is sent then.
HINTERNET InternetOpenA(const char* agent, std::uint32_t accessType, const char* proxy, const char* proxyBypass,
                        std::uint32_t flags);

// A connection to serverName:serverPort; nothing is connected until a request is sent. User name and
// password are not supported and must be null.
HINTERNET InternetConnectA(HINTERNET internet, const char* serverName, int serverPort, const char* userName,
                           const char* password, std::uint32_t service, std::uint32_t flags,
                           std::uintptr_t context);

// A request for objectName (path and query). verb null is "GET", version null is "HTTP/1.1". Referrer
// and accept types are not supported and must be null.
HINTERNET HttpOpenRequestA(HINTERNET connect, const char* verb, const char* objectName, const char* version,
                           const char* referrer, const char* const* acceptTypes, std::uint32_t flags,
                           std::uintptr_t context);

// Sends the request with the header lines (CR LF separated; headersLength 0xFFFFFFFF reads up to the NUL)
// and the optional body, and takes in the response. Fails when no response headers arrived.
bool HttpSendRequestA(HINTERNET request, const char* headers, std::uint32_t headersLength, const void* optional,
                      std::uint32_t optionalLength);

// Delivers at most bytesToRead bytes of the body. *bytesRead 0 with true: the end of the body; false: the
// body ended early or nothing was received. The error tells why: ERROR_INTERNET_TIMEOUT for a time-out,
// ERROR_INSUFFICIENT_BUFFER for a body that went beyond the body limit.
bool InternetReadFile(HINTERNET request, void* buffer, std::uint32_t bytesToRead, std::uint32_t* bytesRead);

// Hands over in one piece, without copying, all that InternetReadFile would still deliver; later reads
// find the end. False as InternetReadFile: the body ended early or nothing was received (what did arrive is
// handed over all the same).
bool InternetTakeBody(HINTERNET request, std::vector<std::uint8_t>* body);


// HTTP_QUERY_RAW_HEADERS_CRLF: the final response's status line and header lines, each followed by CR LF,
// then a NUL, into buffer of *bufferLength bytes; *bufferLength becomes the length without the NUL. When
// they do not fit nothing is written, the call fails with ERROR_INSUFFICIENT_BUFFER and *bufferLength
// becomes the size needed.
bool HttpQueryInfoA(HINTERNET request, std::uint32_t infoLevel, void* buffer, std::uint32_t* bufferLength,
                    std::uint32_t* index);

// Closes a handle. Closing a request handle while HttpSendRequestA runs on it on another thread breaks that
// send off: it fails at once with ERROR_INTERNET_OPERATION_CANCELLED.
bool InternetCloseHandle(HINTERNET handle);

std::uint32_t GetLastError();

enum INTERNET_SCHEME : int {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
};

// The parts of a URL.
struct URL_COMPONENTSA {
    INTERNET_SCHEME nScheme = INTERNET_SCHEME_UNKNOWN;  // UNKNOWN for schemes other than http and https
    std::string scheme;                                 // lower case
    std::string hostName;
    int nPort = 0;                                      // the scheme's default port when none is written
    std::string userName;
    std::string password;
    std::string urlPath;                                // "/" when the URL has no path; dot segments kept
    std::string extraInfo;                              // "?query" and "#fragment", as written
};

// Splits an absolute URL (urlLength 0 reads up to the NUL). Spaces, control bytes and 8-bit bytes are
// taken percent-encoded. Fails with ERROR_INTERNET_INVALID_URL for anything that is no absolute URL with
// a host; flags are not supported and must be 0.
bool InternetCrackUrlA(const char* url, std::uint32_t urlLength, std::uint32_t flags, URL_COMPONENTSA* components);

// Trust the certificate authorities in a PEM file in place of the system's bundle; null restores the
// bundle. Tests use it for their own TLS peers.
void SetCertificateAuthorities(const char* pemFile);

// The most body bytes a response may bring; 256 MiB unless set.
void SetBodyLimit(std::size_t bytes);
// The most body bytes the response to this request may bring, when fewer than the limit of the process;
// set before the request is sent. False for a handle that is no request.
bool SetBodyLimit(HINTERNET request, std::size_t bytes);

// A request whose response brings fewer than bytesPerSecond on average over any stretch of windowMs
// milliseconds, from its first byte on, fails as a time-out (ERROR_INTERNET_TIMEOUT): 100 bytes a
// second over 30000 ms unless set. For every request of the process sent afterwards; windowMs 0 is refused.
bool SetSlowTransferLimit(std::uint32_t bytesPerSecond, std::uint32_t windowMs);

inline constexpr std::uint32_t INTERNET_OPTION_CONNECT_TIMEOUT = 2;
inline constexpr std::uint32_t INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// With a null handle, sets a time-out for every request of the process that is sent afterwards, in
// milliseconds as a 32-bit value (0 is refused): INTERNET_OPTION_CONNECT_TIMEOUT bounds connecting (30000
// unless set); INTERNET_OPTION_RECEIVE_TIMEOUT fails a request once nothing has been received on its
// connection for that long (60000 unless set). Options of single handles are not supported.
bool InternetSetOptionA(HINTERNET handle, std::uint32_t option, const void* buffer, std::uint32_t bufferLength);

}  // namespace inet
