#include "shadow/stream_image.h"

void StreamImage::Destroy() {}
StreamImage* StreamImage::Copy() { return new StreamImage; }
void StreamImage::Clear() {}
int StreamImage::LoadFromBytes(const ByteBuffer&) { return 0; }
std::int32_t StreamImage::GetWidth() { return 0; }
std::int32_t StreamImage::GetHeight() { return 0; }
void StreamImage::QuerySize(std::int32_t* w, std::int32_t* h) {
    if (w) *w = 0;
    if (h) *h = 0;
}
gfx::GpImage* StreamImage::GetHandle() { return nullptr; }
StreamImage::~StreamImage() = default;
