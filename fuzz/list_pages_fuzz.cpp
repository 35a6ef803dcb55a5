// The picture list, served by a loopback peer, fetched and cut into page files on the real main window.
// Every line of the input is put behind the address of a port where nothing listens, so the page display
// that follows the download asks nothing outside this machine; the rest of each line is the input's.
#include <atomic>
#include <thread>

#include "app/app_globals.h"
#include "app/list_download.h"
#include "app/page_files.h"
#include "fuzz_input.h"
#include "http_peer.h"
#include "main_window_harness.h"
#include "platform/form/files.h"
#include "platform/form/threads.h"

namespace {

peers::HttpPeer* lists = nullptr;
std::string nowhere;

std::string ListOf(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string list;
    for (std::size_t at = 0;;) {
        const std::size_t end = input.find("\r\n", at);
        list += "http://" + nowhere + "/" + input.substr(at, end == std::string::npos ? end : end - at);
        if (end == std::string::npos) return list;
        list += "\r\n";
        at = end + 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lists = new peers::HttpPeer;
    nowhere = fuzzharness::NowhereHost();
    fuzzharness::LoadMainWindow(lists->HostPort());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lists->Answer(peers::Reply::Ok(ListOf(data, size)));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        DownloadPictureList();
        done = true;
    });
    while (!done) {
        form::ProcessEvents();
        std::this_thread::yield();
    }
    worker.join();
    fuzzharness::PumpUntilWorkersEnd();

    // The page files hold the list's lines in order, each followed by CR LF.
    if (ListText.empty()) return 0;
    std::string pages;
    for (std::int32_t page = 1; page <= PageCount.load(); ++page) {
        const ByteBuffer file = form::ReadFile(PageFileName(page));
        pages.append(file.begin(), file.end());
    }
    const bool ended = ListText.size() >= 2 && ListText.compare(ListText.size() - 2, 2, "\r\n") == 0;
    FUZZ_CHECK(pages == (ended ? ListText : ListText + "\r\n"));
    return 0;
}
