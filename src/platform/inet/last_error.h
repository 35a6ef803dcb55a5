#pragma once
// The calling thread's last error, as GetLastError reads it.
#include <cstdint>

namespace inet {

void SetLastError(std::uint32_t error);

}  // namespace inet
