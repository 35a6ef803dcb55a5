#pragma once
// Movable global memory blocks, named by handles. A block is locked to reach its bytes.
#include <cstddef>
#include <cstdint>

namespace gfx {

using HGLOBAL = std::uintptr_t;
inline constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;

HGLOBAL GlobalAlloc(std::uint32_t flags, std::size_t bytes);  // 0 on failure
void* GlobalLock(HGLOBAL block);                               // null on failure
int GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);                             // 0 when freed
std::size_t GlobalSize(HGLOBAL block);                         // 0 for no block

}  // namespace gfx
