/*
 * Fetches a URL with one libcurl easy handle and gathers the body into a string through Append,
 * which reaches the handle by way of the Download given as write data. Transfer errors are not
 * reported: whatever arrived before a failure is returned, possibly empty.
 */
#include "curl_get.h"

#include <curl/curl.h>

namespace benchkit {
namespace {

struct Download {
    CURL* easy = nullptr;
    std::string body;
};

// Room for an announced body is made once, at its first bytes, so the floor never moves a body as it grows.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& download = *static_cast<Download*>(user);
    if (download.body.empty()) {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(download.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0)
            download.body.reserve(static_cast<std::size_t>(announced));
    }
    download.body.append(data, size * count);
    // Returning the full count tells libcurl every byte was taken; less would abort the transfer.
    return size * count;
}

}  // namespace

std::string CurlGet(const std::string& url) { return CurlGet(url, 0); }

std::string CurlGet(const std::string& url, long readSize) {
    Download download;
    CURL* easy = download.easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string makes libcurl ignore proxy environment variables.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &download);
    // Zero or negative keeps libcurl's default buffer size.
    if (readSize > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, readSize);
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return std::move(download.body);
}

}  // namespace benchkit
