/*
 * Wraps a global memory block in a reference-counted stream object. CreateStreamOnHGlobal checks
 * for an injected fault and then for the block's existence, and only then makes a stream holding
 * one reference for the caller; each Release drops one, and the last deletes the stream, which
 * frees the block only when it was made to own it.
 */
#include "platform/gfx/stream.h"

#include <atomic>
#include <new>

#include "platform/gfx/gfx_objects.h"

namespace gfx {
namespace {

class BlockStream final : public IStream {
public:
    BlockStream(HGLOBAL block, bool ownsBlock) : block_(block), ownsBlock_(ownsBlock) { ++detail::Count().streams; }

    std::uint32_t AddRef() override { return ++references_; }

    std::uint32_t Release() override {
        ++detail::Count().streamRelease;
        std::uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HGLOBAL Block() const override { return block_; }

private:
    // Private, so only the last Release can destroy a stream.
    ~BlockStream() override {
        if (ownsBlock_) GlobalFree(block_);
        --detail::Count().streams;
    }

    std::atomic<std::uint32_t> references_{1};
    HGLOBAL block_;
    bool ownsBlock_;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, int deleteOnRelease, IStream** stream) {
    if (stream == nullptr) return E_INVALIDARG;
    *stream = nullptr;
    if (detail::TakeFault(probe::Fault::CreateStream)) return E_OUTOFMEMORY;
    if (!detail::BlockExists(block)) return E_INVALIDARG;
    *stream = new (std::nothrow) BlockStream(block, deleteOnRelease != 0);
    return *stream ? S_OK : E_OUTOFMEMORY;
}

}  // namespace gfx
