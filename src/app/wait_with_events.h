#pragma once
// A short wait that keeps the calling thread's messages flowing.
#include <cstdint>
#include <optional>

// Waits time × unit (unit omitted or 0: milliseconds; 1 seconds; 2 minutes; 3 hours; else that many ms)
// while the calling thread's messages keep flowing. Always 1.
std::int32_t WaitWithEvents(std::int32_t time, std::optional<std::int32_t> unit = std::nullopt);

// The timer's due time for such a wait: time × milliseconds per unit × −10000, in units of 100 ns relative
// to now; a product beyond 64 bits gives INT64_MIN.
std::int64_t WaitDueTime(std::int32_t time, std::optional<std::int32_t> unit);
