#pragma once
#include <cstdint>

namespace timer {
// Milliseconds since the system started, wrapping in 32 bits.
std::uint32_t GetTickCount();
}  // namespace timer
