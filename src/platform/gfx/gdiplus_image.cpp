// Graphics start-up and images decoded from streams.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <atomic>
#include <new>

#include "platform/gfx/gfx_objects.h"

namespace gfx {
namespace {

// Set by GdiplusStartup and never cleared in this file. Until a start-up succeeds, creating
// graphics and decoding images return GdiplusNotInitialized.
std::atomic<bool> started{false};

}  // namespace

bool detail::Started() { return started.load(); }

GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* /*output*/) {
    // Counted before the checks, so rejected calls are counted too.
    ++detail::Count().startup;
    // Only version 1 is accepted, and the output argument is ignored.
    if (token == nullptr || input == nullptr || input->GdiplusVersion != 1) return InvalidParameter;
    // One counter is shared by every call, so each successful start-up gets a distinct token.
    static std::atomic<std::uintptr_t> nextToken{0x6D1};
    *token = nextToken++;
    started = true;
    return Ok;
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpImage** image) {
    if (image == nullptr) return InvalidParameter;
    *image = nullptr;
    if (!detail::Started()) return GdiplusNotInitialized;
    if (stream == nullptr) return InvalidParameter;
    // A fault queued with probe FailNext for DecodeImage fails exactly one call here, before the
    // stream is read.
    if (detail::TakeFault(probe::Fault::DecodeImage)) return OutOfMemory;

    const HGLOBAL block = stream->Block();
    const std::size_t size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    // A block that cannot be locked gives Win32Error, with nothing decoded.
    if (bytes == nullptr) return Win32Error;
    // The decoders read the block in place.
    QByteArray data = QByteArray::fromRawData(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage decoded = reader.read();
    buffer.close();
    // The block stays locked until decoding is done, because the decoders read its bytes in place
    // rather than a copy.
    GlobalUnlock(block);
    // Bytes no reader recognises, or that decode to an empty image, give UnknownImageFormat. The
    // block is already unlocked by then.
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0) return UnknownImageFormat;

    auto* result = new (std::nothrow) GpImage;
    if (result == nullptr) return OutOfMemory;
    // Kept premultiplied, the form the drawing calls composite onto surfaces.
    result->picture = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ++detail::Count().images;
    *image = result;
    return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, std::uint32_t* width) {
    ++detail::Count().imageWidth;
    if (image == nullptr || width == nullptr) return InvalidParameter;
    *width = static_cast<std::uint32_t>(image->picture.width());
    return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, std::uint32_t* height) {
    ++detail::Count().imageHeight;
    if (image == nullptr || height == nullptr) return InvalidParameter;
    *height = static_cast<std::uint32_t>(image->picture.height());
    return Ok;
}

GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
    if (image == nullptr || width == nullptr || height == nullptr) return InvalidParameter;
    *width = static_cast<REAL>(image->picture.width());
    *height = static_cast<REAL>(image->picture.height());
    return Ok;
}

// The call counter rises even for a null image, but the live image count falls only when one is
// actually deleted.
GpStatus GdipDisposeImage(GpImage* image) {
    ++detail::Count().disposeImage;
    if (image == nullptr) return InvalidParameter;
    delete image;
    --detail::Count().images;
    return Ok;
}

}  // namespace gfx
