#pragma once
// The process's resident memory, in KiB, as the kernel counts it.

long long ResidentKiB();
// The most it has been since the process started or since the last reset, whatever thread took it.
long long PeakResidentKiB();
// Starts the peak afresh from what is resident now; false where the kernel does not allow it.
bool ResetPeakResident();

// A sanitizer's shadow memory and its quarantine of freed blocks make resident memory say little of
// the program's own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MEMORY_UNDER_A_SANITIZER
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MEMORY_UNDER_A_SANITIZER
#endif
#ifdef MEMORY_UNDER_A_SANITIZER
constexpr bool kMemoryTellsTheProgramsOwn = false;
#else
constexpr bool kMemoryTellsTheProgramsOwn = true;
#endif
