#pragma once
// The kit's decoding threads: picture work that could hold the UI thread runs there, in the order it is
// given. The threads are detached and live as long as the process, so nothing waits for them at exit; a
// job owns or shares everything it uses and hands results back through the UI thread's queue.
#include <functional>

namespace kit {

// Two threads: a long decoding holds back one of them, never all picture work. Each decodes one picture
// at a time, so at most two pictures' decoding buffers are alive at once.
constexpr int kDecodeThreads = 2;

void DecodeOffUiThread(std::function<void()> job);

// Once no job is left: hands the heap's free pages back to the system (after a decoding that left many
// free behind). A decoding thread does it, never the UI thread.
void TrimWhenIdle();

}  // namespace kit
