#pragma once
// The form runtime's HTTP read-file service.
#include "base/text.h"

namespace form {

// GETs an http or https URL (its fragment dropped) and returns the body, whatever the status: the bytes
// read so far when the transfer breaks off, the empty buffer for an empty URL, one that does not parse
// or has another scheme, and a request that gets no answer. Fresh from the server every time, through
// the environment's proxy settings; redirects are followed. Safe on any thread.
ByteBuffer HttpReadFile(const Text& url);

}  // namespace form
