#pragma once
// The kit's decoding threads: picture work that could hold the UI thread runs there, in the order it is
// given. The threads are detached and live as long as the process, so nothing waits for them at exit; a
// job owns or shares everything it uses and hands results back through the UI thread's queue.
#include <functional>

namespace kit {

void DecodeOffUiThread(std::function<void()> job);

}  // namespace kit
