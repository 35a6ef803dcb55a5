/*
 * Keeps movable memory blocks in a process-wide map keyed by numeric handles, every access behind
 * one mutex. GlobalAlloc creates a block and hands out the next handle, GlobalLock counts a lock
 * and gives the block's bytes, GlobalUnlock takes a lock back, and GlobalFree erases the block;
 * the live block count is kept in step on alloc and free. An injected fault makes GlobalAlloc or
 * GlobalLock fail once before the map is touched.
 */
#include "platform/gfx/global_memory.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "platform/gfx/gfx_objects.h"

namespace gfx {
namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

std::map<HGLOBAL, Block>& Blocks() {
    static std::map<HGLOBAL, Block> blocks;
    return blocks;
}

// Handles start at 0x10000 and step by 8 under the lock, so 0 never names a block and no handle is
// given out twice.
HGLOBAL nextHandle = 0x10000;

}  // namespace

HGLOBAL GlobalAlloc(std::uint32_t /*flags*/, std::size_t bytes) {
    if (detail::TakeFault(probe::Fault::GlobalAlloc)) return 0;
    Block block;
    // A block of 0 bytes is valid; it still gets a distinct address.
    block.bytes.reset(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
    if (!block.bytes) return 0;
    block.size = bytes;
    std::lock_guard guard(Lock());
    HGLOBAL handle = nextHandle;
    nextHandle += 8;
    Blocks().emplace(handle, std::move(block));
    ++detail::Count().blocks;
    return handle;
}

void* GlobalLock(HGLOBAL handle) {
    if (detail::TakeFault(probe::Fault::GlobalLock)) return nullptr;
    std::lock_guard guard(Lock());
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.get();
}

int GlobalUnlock(HGLOBAL handle) {
    std::lock_guard guard(Lock());
    auto it = Blocks().find(handle);
    // An unknown block, or one not locked, gives 0 and the lock count never drops below zero.
    if (it == Blocks().end() || it->second.locks == 0) return 0;
    return --it->second.locks;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    ++detail::Count().globalFree;
    std::lock_guard guard(Lock());
    auto it = Blocks().find(handle);
    // An unknown handle is returned unchanged, which callers read as failure; the call was still
    // counted above.
    if (it == Blocks().end()) return handle;
    Blocks().erase(it);
    --detail::Count().blocks;
    return 0;
}

bool detail::BlockExists(HGLOBAL handle) {
    std::lock_guard guard(Lock());
    return Blocks().count(handle) != 0;
}

std::size_t GlobalSize(HGLOBAL handle) {
    std::lock_guard guard(Lock());
    auto it = Blocks().find(handle);
    return it == Blocks().end() ? 0 : it->second.size;
}

}  // namespace gfx
