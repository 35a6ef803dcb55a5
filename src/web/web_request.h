#pragma once
// One HTTP or HTTPS request, returning the response body.
#include <cstdint>
#include <optional>

#include "base/text.h"

// The default User-Agent, sent when the caller's header text names none.
inline constexpr char kDefaultUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 3Vex; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";

// mode 1 is a POST with a body, 0 a GET without one, anything else a GET with a body (the body bytes, or the
// post text when they are empty). The header text is completed with Referer, Accept, Accept-Language,
// Content-Type and the cookie text. A given proxy (even the empty text) goes through "http=" + proxy.
// On return, once the request could be opened: header text as sent, raw response headers, the Location
// target (else the raw headers, when it was empty), the cookies the response set and the cookie text
// merged with them. Omitted variables (null) are scratch. The status is not examined: an error
// response's body is returned like any other.
ByteBuffer WebRequest(const Text& url, std::optional<std::int32_t> mode = std::nullopt,
                      const std::optional<Text>& postText = std::nullopt, Text* cookies = nullptr,
                      Text* newCookies = nullptr, Text* headers = nullptr, Text* redirect = nullptr,
                      std::optional<bool> noRedirect = std::nullopt, ByteBuffer* body = nullptr,
                      const std::optional<Text>& proxy = std::nullopt, Text* rawHeaders = nullptr);
