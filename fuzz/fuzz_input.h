#pragma once
// Reading a fuzz input as the values a routine takes. Texts never hold a NUL: the input's NUL bytes are
// dropped from them, as every outside text is cut before it becomes one.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace fuzzinput {

inline Text TakeText(FuzzedDataProvider& in, std::size_t most = 256) {
    Text t = in.ConsumeRandomLengthString(most);
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    return t;
}

inline Text RestText(FuzzedDataProvider& in) {
    Text t = in.ConsumeRemainingBytesAsString();
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    return t;
}

inline ByteBuffer TakeBytes(FuzzedDataProvider& in, std::size_t most = 256) {
    return in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, most));
}

// A position or count: mostly near the texts' lengths, sometimes anything an int holds.
inline int TakeNumber(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegral<int>();
    return in.ConsumeIntegralInRange<int>(-3, 300);
}

template <class T, class Take>
std::optional<T> Maybe(FuzzedDataProvider& in, Take take) {
    if (!in.ConsumeBool()) return std::nullopt;
    return take(in);
}

}  // namespace fuzzinput

// A broken promise of the routine under test: ends the run as a finding.
#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) __builtin_trap(); \
    } while (0)
