/*
 * Holds one picture decoded from bytes, together with the global memory block and stream it was
 * read from. LoadFromBytes copies the bytes into a block, wraps the block in a stream and decodes
 * the image from it. Copy does the same on its own duplicate of the block. Clear releases all
 * three and zeroes the size. Width and height are read from the image only when first asked for,
 * with 0 meaning not yet read.
 */
#include "shadow/stream_image.h"

#include <cstring>

using namespace gfx;

void StreamImage::Destroy() { Clear(); }

StreamImage* StreamImage::Copy() {
    auto* copy = new StreamImage;
    if (memory == 0) return copy;
    // The copy gets its own block, stream and image, so that neither object frees what the other holds.
    const std::size_t size = GlobalSize(memory);
    copy->memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy->memory == 0) return copy;
    void* from = GlobalLock(memory);
    void* to = GlobalLock(copy->memory);
    if (from && to && size > 0) std::memcpy(to, from, size);
    if (from) GlobalUnlock(memory);
    if (to) GlobalUnlock(copy->memory);
    // Each later part is made only when the source has it, so a copy of a partly loaded object is
    // partly loaded too. The size is copied only with a decoded image, and a source size of 0 is
    // read again later.
    if (stream == nullptr) return copy;
    CreateStreamOnHGlobal(copy->memory, 0, &copy->stream);
    if (copy->stream == nullptr || image == nullptr) return copy;
    GdipCreateBitmapFromStream(copy->stream, &copy->image);
    if (copy->image != nullptr) {
        copy->width = width;
        copy->height = height;
    }
    return copy;
}

void StreamImage::Clear() {
    // The image is disposed before the stream is released, and the stream before the block is
    // freed, because each reads from the next. The stream is made with delete-on-release off, so
    // the block is freed only here.
    if (image != nullptr) {
        GdipDisposeImage(image);
        image = nullptr;
    }
    if (stream != nullptr) {
        stream->Release();
        stream = nullptr;
    }
    if (memory != 0) {
        GlobalFree(memory);
        memory = 0;
    }
    width = 0;
    height = 0;
}

int StreamImage::LoadFromBytes(const ByteBuffer& bytes) {
    Clear();
    const std::size_t n = bytes.size();
    if (n < 5) return 0;
    memory = GlobalAlloc(GMEM_MOVEABLE, n);
    if (memory == 0) return 0;
    CreateStreamOnHGlobal(memory, 0, &stream);
    // A failure from here on returns 0 with what was already obtained still held; the next Clear
    // or the destructor releases it.
    if (stream == nullptr) return 0;
    void* address = GlobalLock(memory);
    if (address == nullptr) return 0;
    std::memcpy(address, bytes.data(), n);
    GlobalUnlock(memory);
    GdipCreateBitmapFromStream(stream, &image);
    return image != nullptr ? 1 : 0;
}

std::int32_t StreamImage::GetWidth() {
    if (image != nullptr && width == 0) {
        std::int32_t w = 0, h = 0;
        QuerySize(&w, &h);
    }
    return static_cast<std::int32_t>(width);
}

std::int32_t StreamImage::GetHeight() {
    if (image != nullptr && height == 0) {
        std::int32_t w = 0, h = 0;
        QuerySize(&w, &h);
    }
    return static_cast<std::int32_t>(height);
}

void StreamImage::QuerySize(std::int32_t* outWidth, std::int32_t* outHeight) {
    if (image != nullptr && width == 0) {
        GdipGetImageWidth(image, &width);
        GdipGetImageHeight(image, &height);
        // A zero dimension empties the whole object, so both getters then give 0 and GetHandle
        // gives null.
        if (width == 0 || height == 0) Clear();
    }
    if (outWidth) *outWidth = static_cast<std::int32_t>(width);
    if (outHeight) *outHeight = static_cast<std::int32_t>(height);
}

GpImage* StreamImage::GetHandle() { return image; }

StreamImage::~StreamImage() { Clear(); }
