#pragma once
// The process's resident memory, in KiB, as the kernel counts it.

long long ResidentKiB();
// The most it has been since the process started or since the last reset, whatever thread took it.
long long PeakResidentKiB();
// Starts the peak afresh from what is resident now; false where the kernel does not allow it.
bool ResetPeakResident();
