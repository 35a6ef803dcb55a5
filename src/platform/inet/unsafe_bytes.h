#pragma once
// URLs from outside may carry raw spaces, control bytes and 8-bit bytes; on the wire they travel
// percent-encoded.
#include <string>
#include <string_view>

namespace inet {

std::string EscapeUnsafeBytes(std::string_view text);

}  // namespace inet
