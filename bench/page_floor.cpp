// The page benchmark's floor, in a process of its own so that nothing of the program (its threads, its
// heap, its decoding) can move it: libcurl alone fetching a page's pictures one after another, each over a
// new connection, as the program must.
//   page_floor [--heap-policy]
// --heap-policy: the process runs with the program's heap policy (form::SetProcessHeapPolicy). Each line on
// standard input names the URLs of one round, separated by spaces, after "read=N " when the bodies are to
// be read in pieces of up to N bytes rather than curl's default; the round's time in milliseconds, from
// the first request to the last body, is written as a line to standard output (a negative time when a body
// came back empty). It ends with its input.
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "curl_get.h"
#include "platform/form/process_heap.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--heap-policy") == 0) form::SetProcessHeapPolicy();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (std::string line; std::getline(std::cin, line);) {
        std::vector<std::string> urls;
        long readSize = 0;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word.rfind("read=", 0) == 0) readSize = std::atol(word.c_str() + 5);
            else urls.push_back(word);
        }
        bool whole = true;
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) whole = !benchkit::CurlGet(url, readSize).empty() && whole;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f\n", whole ? ms : -ms);
        std::fflush(stdout);
    }
}
