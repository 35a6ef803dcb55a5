// The picture list, as the list server sends it, decoded and cut into page files on the real main window.
// The list request is answered in this process: the target's own WebRequest below takes the place of the
// program's and hands over the input's list as the response body, so a run waits on no socket. Every line
// of the input is put behind an address of a scheme no fetch takes, so the page display that follows the
// download would read its page file and ask nothing of anyone (it is held off); the rest of each line is
// the input's.
#include "app/app_globals.h"
#include "app/app_settings.h"
#include "app/list_download.h"
#include "app/page_display.h"
#include "app/page_files.h"
#include "fuzz_input.h"
#include "main_window_harness.h"
#include "platform/form/files.h"
#include "web/web_request.h"

namespace {

constexpr char kUnfetchable[] = "unfetched://list/";
ByteBuffer served;

ByteBuffer ListOf(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string list;
    for (std::size_t at = 0;;) {
        const std::size_t end = input.find("\r\n", at);
        list += kUnfetchable + input.substr(at, end == std::string::npos ? end : end - at);
        if (end == std::string::npos) return ByteBuffer(list.begin(), list.end());
        list += "\r\n";
        at = end + 2;
    }
}

}  // namespace

// The list server's answer: the list's bytes, whatever the request asked besides its address.
ByteBuffer WebRequest(const Text& url, std::optional<std::int32_t>, const std::optional<Text>&, Text*, Text*, Text*,
                      Text*, std::optional<bool>, ByteBuffer*, const std::optional<Text>&, Text*) {
    FUZZ_CHECK(url == "http://" + Settings().listHost + "/all.txt");
    return served;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzharness::LoadMainWindow(fuzzharness::NowhereHost());
    // The page display each download asks for is held off for good: this target takes the list apart into
    // page files, and a run need not wait for the grid.
    BeginPagingChange();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    served = ListOf(data, size);
    fuzzharness::RunOnWorker(&DownloadPictureList);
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
