// The page benchmark's floor, in a process of its own so that nothing of the program (its threads, its
// heap, its decoding) can move it: libcurl alone fetching a page's pictures one after another, each over a
// new connection, as the program must.
//   page_floor
// Each line on standard input names the URLs of one round, separated by spaces; the round's time in
// milliseconds, from the first request to the last body, is written as a line to standard output (a
// negative time when a body came back empty). It ends with its input.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "curl_get.h"

int main() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (std::string line; std::getline(std::cin, line);) {
        std::vector<std::string> urls;
        std::istringstream words(line);
        for (std::string url; words >> url;) urls.push_back(url);
        bool whole = true;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) whole = !benchkit::CurlGet(url).empty() && whole;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f\n", whole ? ms : -ms);
        std::fflush(stdout);
    }
}
