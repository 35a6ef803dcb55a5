#pragma once
// The form runtime's HTTP read-file service.
#include <mutex>

#include "base/text.h"
#include "platform/inet/inet.h"

namespace form {

// Lets another thread break off the fetches made with it.
class FetchStop {
public:
    // Breaks off the fetch that runs with it, if any, and makes every later one return the empty buffer
    // at once, without a request.
    void Stop();

private:
    friend ByteBuffer HttpReadFile(const Text& url, FetchStop& stop);
    // The request of the fetch that runs; false (nothing kept) once stopped.
    bool Keep(inet::HINTERNET request);
    // Whether the fetch's request was still kept, and so is the fetch's to close.
    bool Release();

    std::mutex mutex_;
    bool stopped_ = false;
    inet::HINTERNET request_ = nullptr;
};

// GETs an http or https URL (its fragment dropped) and returns the body, whatever the status: the bytes
// read so far when the transfer breaks off, the empty buffer for an empty URL, one that does not parse
// or has another scheme, and a request that gets no answer. Fresh from the server every time, through
// the environment's proxy settings; redirects are followed. Safe on any thread.
ByteBuffer HttpReadFile(const Text& url);
// The same, unless stop is stopped before or while it runs: then the empty buffer.
ByteBuffer HttpReadFile(const Text& url, FetchStop& stop);

}  // namespace form
