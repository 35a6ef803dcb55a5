#pragma once
// The floors' fetch: a GET by libcurl alone, as plain as the program's work allows.
#include <string>

namespace benchkit {

// A GET by libcurl with a new connection (HTTP/1.0); the body. curl_global_init must have run.
std::string CurlGet(const std::string& url);
// The same, reading the body in pieces of up to readSize bytes rather than curl's default.
std::string CurlGet(const std::string& url, long readSize);

}  // namespace benchkit
