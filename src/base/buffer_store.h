#pragma once
// Storage of large byte buffers kept for the next buffer that needs room: a picture's body takes megabytes,
// and memory taken from the system afresh costs a page fault for each of its pages, more than receiving
// the bytes into it does. The storage a picture's last holder lets go of serves the next picture's body.
// What is kept is bounded; safe on any thread.
#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

#include "base/text.h"

namespace buffers {

// Buffers smaller than this are not kept: the heap serves them well.
inline constexpr std::size_t kSmallestKept = std::size_t(256) << 10;
// The most kept storage in all: about a page's pictures.
inline constexpr std::size_t kMostKept = std::size_t(64) << 20;

namespace detail {
struct Store {
    std::mutex mutex;
    std::list<ByteBuffer> kept;  // the newest first
    std::size_t bytes = 0;
};
inline Store& TheStore() {
    static auto* store = new Store;  // never destroyed: buffers are let go of until the process ends
    return *store;
}
}  // namespace detail

// An empty buffer with room for at least `bytes` and at most `most`: kept storage when some fits, else new
// storage of `bytes`.
inline ByteBuffer WithRoom(std::size_t bytes, std::size_t most) {
    if (bytes >= kSmallestKept) {
        detail::Store& store = detail::TheStore();
        std::lock_guard lock(store.mutex);
        for (auto it = store.kept.begin(); it != store.kept.end(); ++it) {
            if (it->capacity() < bytes || it->capacity() > most) continue;
            ByteBuffer buffer = std::move(*it);
            store.bytes -= buffer.capacity();
            store.kept.erase(it);
            return buffer;
        }
    }
    ByteBuffer buffer;
    buffer.reserve(bytes);
    return buffer;
}

// Keeps the buffer's storage for a later WithRoom, when it is large and there is room for it; otherwise
// it goes. The oldest kept storage makes way for newer.
inline void GiveBack(ByteBuffer&& buffer) {
    ByteBuffer given = std::move(buffer);
    buffer = ByteBuffer();
    const std::size_t size = given.capacity();
    if (size < kSmallestKept || size > kMostKept) return;
    given.clear();
    std::list<ByteBuffer> gone;  // freed outside the lock
    detail::Store& store = detail::TheStore();
    std::lock_guard lock(store.mutex);
    while (store.bytes + size > kMostKept) {
        store.bytes -= store.kept.back().capacity();
        gone.splice(gone.end(), store.kept, std::prev(store.kept.end()));
    }
    store.bytes += size;
    store.kept.push_front(std::move(given));
}

}  // namespace buffers
