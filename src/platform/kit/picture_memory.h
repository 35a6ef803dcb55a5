#pragma once
// What the pictures on show hold, for budgets across them above the kit (this header needs no Qt).
#include <cstdint>

namespace kit {

// The bytes of all pictures the kit's boxes hold now, and of those being decoded, each picture once
// however many boxes show it. A picture handed to a box counts from when the UI thread takes it, and one
// it replaces until then. Safe on any thread.
std::int64_t PictureBytesHeld();
// The same once the UI thread has taken every picture handed to a box before the call; waits for it.
std::int64_t PictureBytesHeldOnceTaken();

}  // namespace kit
