#pragma once
// A reference-counted byte stream over a global memory block.
#include <cstdint>

#include "platform/gfx/global_memory.h"

namespace gfx {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

class IStream {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;  // the last release frees the stream (and the block when it owns it)
    virtual HGLOBAL Block() const = 0;

protected:
    virtual ~IStream() = default;
};

// Opens a stream on block; with deleteOnRelease false the block outlives the stream.
// On failure *stream is null.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, int deleteOnRelease, IStream** stream);

}  // namespace gfx
