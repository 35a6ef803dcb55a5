#pragma once
// One picture decoded from a byte buffer through a stream on a global memory block. The object owns the
// block, one reference to the stream and the image; each is recorded the moment it is obtained.
#include <cstdint>

#include "base/text.h"
#include "platform/gfx/gdiplus.h"

class StreamImage {
public:
    StreamImage() = default;
    StreamImage(const StreamImage&) = delete;
    StreamImage& operator=(const StreamImage&) = delete;

    // Releases everything the object holds and leaves it empty.
    virtual void Destroy();
    // A new object with its own copy of the block, its own stream and its own image.
    virtual StreamImage* Copy();
    virtual void Clear();
    // 1 when the bytes decode into an image, else 0.
    virtual int LoadFromBytes(const ByteBuffer& bytes);
    virtual std::int32_t GetWidth();
    virtual std::int32_t GetHeight();
    virtual void QuerySize(std::int32_t* width, std::int32_t* height);
    virtual gfx::GpImage* GetHandle();

    virtual ~StreamImage();

    gfx::HGLOBAL memory = 0;
    gfx::IStream* stream = nullptr;
    gfx::GpImage* image = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
