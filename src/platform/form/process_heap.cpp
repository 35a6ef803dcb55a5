#include "platform/form/process_heap.h"

#include <malloc.h>

namespace form {

void SetProcessHeapPolicy() {
    // Blocks of the sizes a page's pictures and their frames take come from the heap, not a mapping of
    // their own that would be unmapped at its free. Larger ones (a huge frame's decoding) are mapped and
    // go back as soon as they are freed.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    // Free memory at the heap's top goes back only beyond this: more than a page of large pictures holds.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One heap for all threads: what one thread frees serves the next that asks, and the idle trim reaches
    // all of it (a thread's own heap keeps its free top). The program's threads take little at a time.
    mallopt(M_ARENA_MAX, 1);
}

}  // namespace form
