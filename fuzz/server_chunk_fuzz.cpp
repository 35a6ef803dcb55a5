// Chunks from the program's server, raised on the real main window's connection control one after another.
// The list host is a port where nothing listens, so a data answer's download fails at once.
#include "app/server_link.h"
#include "app/window_templates.h"
#include "fuzz_input.h"
#include "main_window_harness.h"
#include "platform/form/tcp_client.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzharness::LoadMainWindow(fuzzharness::NowhereHost());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    while (in.remaining_bytes() > 0) {
        const std::string chunk = in.ConsumeRandomLengthString(4096);
        if (chunk.empty()) continue;  // an arrival brings at least one byte
        form::RaiseTcpClientData(MainControl(kClient), ByteBuffer(chunk.begin(), chunk.end()));
    }
    fuzzharness::PumpUntilWorkersEnd();
    return 0;
}
