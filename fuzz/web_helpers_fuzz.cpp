// The web helpers on arbitrary texts: markers, header values, URLs, cookies and UTF-8 decoding.
#include <cstring>

#include "fuzz_input.h"
#include "web/cookie_merge.h"
#include "web/marker_helpers.h"
#include "web/text_fetch.h"
#include "web/url_helpers.h"

using namespace fuzzinput;

// One of five helpers is tried per input; optional arguments are taken first and RestText last, so
// the main text gets every byte left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const Text left = TakeText(in, 16), right = TakeText(in, 16);
            const std::optional<int> start = Maybe<int>(in, TakeNumber);
            const std::optional<bool> exact = Maybe<bool>(in, [](FuzzedDataProvider& p) { return p.ConsumeBool(); });
            const Text text = RestText(in);
            // Whatever start and exact flag are given, the text between the markers must be no
            // longer than the text searched.
            FUZZ_CHECK(TextBetween(text, left, right, start, exact).size() <= text.size());
            break;
        }
        case 1: {
            const Text line = RestText(in);
            FUZZ_CHECK(HeaderValue(line).size() <= line.size());
            break;
        }
        case 2: {
            const std::optional<int> reduce = Maybe<int>(in, TakeNumber);
            const std::optional<int> keepPort = Maybe<int>(in, TakeNumber);
            const Text url = RestText(in);
            UrlHost(url, reduce, keepPort);
            UrlPort(url);
            const Text path = UrlPath(url);
            // Any URL, even an empty or hostless one, must give a path that begins with '/'.
            FUZZ_CHECK(!path.empty() && path[0] == '/');
            break;
        }
        case 3: {
            Text cookies = TakeText(in);
            Text fresh = RestText(in);
            const Text merged = MergeCookies(cookies, fresh);
            // The result must equal cookies as it stands after the call.
            FUZZ_CHECK(merged == cookies);
            break;
        }
        default: {
            // The decoders get every byte left, NULs included, unlike the texts above, yet the
            // local texts must still hold none.
            const ByteBuffer bytes = in.ConsumeRemainingBytes<std::uint8_t>();
            const Text local = Utf8ToLocal(bytes);
            FUZZ_CHECK(std::memchr(local.data(), 0, local.size()) == nullptr);
            const ByteBuffer units = Utf8ToUtf16(bytes);
            // UTF-16 comes out as two-byte units, so the buffer's size must be even.
            FUZZ_CHECK(units.size() % 2 == 0);
            // Utf16ToLocal gets the raw input bytes, odd lengths included.
            const Text back = Utf16ToLocal(bytes);
            FUZZ_CHECK(std::memchr(back.data(), 0, back.size()) == nullptr);
            break;
        }
    }
    return 0;
}
