#pragma once
// Taking a URL apart: server name, port and object name. Only "http://" and "https://" are recognised;
// any other URL counts as plain HTTP without a scheme.
#include <cstdint>
#include <optional>

#include "base/text.h"

// The host in lower case. keepPort non-zero keeps ":port" as the URL writes it; reduce non-zero cuts the
// host down to its last two labels. Omitted flags are 0.
Text UrlHost(const Text& url, std::optional<int> reduce = std::nullopt, std::optional<int> keepPort = std::nullopt);

// The URL's explicit port, else 443 for "https" and 80 for anything else.
std::int32_t UrlPort(const Text& url);

// From the first "/" behind the host to the end, in the URL's own letter case; "/" when there is none.
Text UrlPath(const Text& url);
