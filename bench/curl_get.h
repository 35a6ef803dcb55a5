#pragma once
// The floors' fetch: a GET by libcurl alone, as plain as the program's work allows.
#include <string>

namespace benchkit {

// A GET by libcurl with a new connection (HTTP/1.0); the body. curl_global_init must have run.
std::string CurlGet(const std::string& url);

}  // namespace benchkit
