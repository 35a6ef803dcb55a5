#pragma once
// The process's resident memory, in KiB, as the kernel counts it.

long long ResidentKiB();
// The most it has been since the process started or since the last reset, whatever thread took it.
long long PeakResidentKiB();
// Starts the peak afresh from what is resident now; false where the kernel does not allow it.
bool ResetPeakResident();

// Whether resident memory tells the program's own: not under a sanitizer, whose shadow memory and
// quarantine of freed blocks make it say little of it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MEMORY_UNDER_A_SANITIZER
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MEMORY_UNDER_A_SANITIZER
#endif
#ifdef MEMORY_UNDER_A_SANITIZER
inline constexpr bool kMemoryTellsTheProgramsOwn = false;
#else
inline constexpr bool kMemoryTellsTheProgramsOwn = true;
#endif
