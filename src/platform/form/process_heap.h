#pragma once
// The process heap's policy. While a page changes and its animations decode, buffers of hundreds of
// kilobytes to megabytes (picture bodies, decoded frames) are allocated and freed many times a second.
// The heap keeps what is freed for the next allocation instead of handing it back to the system at each
// free: pages handed back fault in again one by one on their next use, which costs more than the work
// done on them. All threads share one heap; what stays free goes back once picture decoding is idle
// (kit::TrimWhenIdle).

namespace form {

// At start-up; again does no harm.
void SetProcessHeapPolicy();

}  // namespace form
