#include "platform/gfx/surface_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace gfx::detail {
namespace {

// Each block starts with its capacity; the pixels follow, 16-byte aligned as the allocator's blocks are.
constexpr std::size_t kHeader = 16;

std::size_t& Capacity(void* pixels) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(pixels) - kHeader); }

std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}

void* kept = nullptr;  // the block given back last, if any

void Free(void* pixels) {
    if (pixels) std::free(static_cast<char*>(pixels) - kHeader);
}

}  // namespace

void* TakeZeroedPixels(std::size_t bytes) {
    void* reused = nullptr;
    {
        std::lock_guard guard(Lock());
        // Reused only when it wastes at most a quarter of itself.
        if (kept && Capacity(kept) >= bytes && Capacity(kept) - bytes <= Capacity(kept) / 4) {
            reused = kept;
            kept = nullptr;
        }
    }
    if (reused) {
        std::memset(reused, 0, bytes);
        return reused;
    }
    // Fresh zeroed memory: large blocks come straight from the system already zero.
    auto* block = static_cast<char*>(std::calloc(kHeader + bytes, 1));
    if (block == nullptr) return nullptr;
    void* pixels = block + kHeader;
    Capacity(pixels) = bytes;
    return pixels;
}

void GiveBackPixels(void* pixels) {
    if (pixels == nullptr) return;
    void* dropped = nullptr;
    {
        std::lock_guard guard(Lock());
        dropped = kept;
        kept = pixels;
    }
    Free(dropped);
}

}  // namespace gfx::detail
