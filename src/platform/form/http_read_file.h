#pragma once
// The form runtime's HTTP read-file service.
#include <cstddef>

#include "base/text.h"
#include "platform/inet/transfer_stop.h"

namespace form {

// Lets another thread break off the fetches made with it: Stop breaks off the fetch that runs with it, if
// any, and makes every later one return the empty buffer at once, without a request.
using FetchStop = inet::TransferStop;

// GETs an http or https URL (its fragment dropped) and returns the body, whatever the status: the bytes
// read so far when the connection breaks off, the empty buffer for an empty URL, one that does not parse
// or has another scheme, a request that gets no answer, and a transfer that times out (nothing arrives
// for long, or too little). Fresh from the server every time, through the environment's proxy settings;
// redirects are followed. Safe on any thread.
ByteBuffer HttpReadFile(const Text& url);
// The same, unless stop is stopped before or while it runs: then the empty buffer.
ByteBuffer HttpReadFile(const Text& url, FetchStop& stop);
// The same, and a body beyond bodyLimit bytes is broken off as it grows there: the empty buffer.
ByteBuffer HttpReadFile(const Text& url, FetchStop& stop, std::size_t bodyLimit);

}  // namespace form
