// Global memory blocks, streams over them, and images decoded from streams.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>

#include "platform/gfx/gdiplus.h"
#include "platform/gfx/gfx_probe.h"

using namespace gfx;

namespace {

// Starts the drawing library once per test program. The static token stays zero until a startup
// succeeds and stores a nonzero token, so later calls skip the startup. The ASSERTs only return
// from this helper, so a failed startup does not stop the calling test.
void Start() {
    static std::uintptr_t token = 0;
    if (token == 0) {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        ASSERT_NE(token, 0u);
    }
}

// Writes the image in the named format into a byte array through a QBuffer opened for writing, and
// returns whatever bytes the save produced.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The block must be locked to get a pointer to copy through, and unlocked again so that later
// locks of the same handle see these bytes.
HGLOBAL BlockWith(const QByteArray& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(bytes.size()));
    void* p = GlobalLock(block);
    std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    GlobalUnlock(block);
    return block;
}

}  // namespace

// Compares the probe's live-block count before and after, so the check is that this one allocation
// adds exactly one block and freeing it removes it, whatever earlier tests left behind.
TEST(GlobalMemory, BlocksHoldTheirBytesUntilFreed) {
    const int before = probe::Live().blocks;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(GlobalSize(block), 6u);
    auto* bytes = static_cast<char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "abcdef", 6);
    GlobalUnlock(block);
    // A second lock after the unlock must show the same six bytes, so writes survive an unlock.
    EXPECT_EQ(std::memcmp(GlobalLock(block), "abcdef", 6), 0);
    GlobalUnlock(block);
    EXPECT_EQ(probe::Live().blocks, before + 1);
    // A successful free returns 0. The repeated free below returns the handle itself, because the
    // handle no longer names a block.
    EXPECT_EQ(GlobalFree(block), 0u);
    EXPECT_EQ(probe::Live().blocks, before);
    // A freed handle names nothing any more.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
}

// Runs the same steps with deleteOnRelease set to 0 and then 1. AddRef raises the count from 1 to
// 2, and two Releases bring it to 0. Only with the flag at 0 does the block still report its 8
// bytes; the test then frees it itself. Both passes therefore end with the block count where it
// began and no live stream.
TEST(Stream, ReleaseFreesTheBlockOnlyWhenTold) {
    const int blocks = probe::Live().blocks;
    for (int deleteOnRelease : {0, 1}) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
        IStream* stream = nullptr;
        ASSERT_EQ(CreateStreamOnHGlobal(block, deleteOnRelease, &stream), S_OK);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->AddRef(), 2u);
        EXPECT_EQ(stream->Release(), 1u);
        EXPECT_EQ(stream->Release(), 0u);
        // Comparing the two booleans checks both ways: size 8 when the flag is 0, and no longer
        // size 8 once the stream has freed the block.
        EXPECT_EQ(GlobalSize(block) == 8, deleteOnRelease == 0) << deleteOnRelease;
        if (deleteOnRelease == 0) GlobalFree(block);
    }
    EXPECT_EQ(probe::Live().blocks, blocks);
    EXPECT_EQ(probe::Live().streams, 0);
}

TEST(Stream, NeedsALiveBlock) {
    // The out pointer starts as a nonzero value, so the test can see that the failing call on a
    // handle that names no block writes null into it.
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_NE(CreateStreamOnHGlobal(0x1234, 0, &stream), S_OK);
    EXPECT_EQ(stream, nullptr);
}

// Each case copies bytes into a block, opens a stream over it and tries to decode a bitmap. The
// PNG and BMP encodings of the 7×3 source must decode, with integer and floating-point sizes both
// 7 and 3. Plain text and a PNG cut to its first 20 bytes must give no image. Every image, stream
// and block is released, so no image is left alive.
TEST(Image, DecodesPicturesFromTheStreamAndRefusesOtherBytes) {
    Start();
    QImage source(7, 3, QImage::Format_ARGB32);
    source.fill(qRgba(10, 20, 30, 255));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"png", Encode(source, "PNG"), true, 7, 3},
        {"bmp", Encode(source, "BMP"), true, 7, 3},
        {"text", QByteArray("hello, not a picture"), false, 0, 0},
        {"truncated png", Encode(source, "PNG").left(20), false, 0, 0},
    };
    for (const Case& c : cases) {
        HGLOBAL block = BlockWith(c.bytes);
        IStream* stream = nullptr;
        CreateStreamOnHGlobal(block, 0, &stream);
        GpImage* image = nullptr;
        GdipCreateBitmapFromStream(stream, &image);
        EXPECT_EQ(image != nullptr, c.decodes) << c.name;
        if (image) {
            std::uint32_t w = 0, h = 0;
            REAL fw = 0, fh = 0;
            GdipGetImageWidth(image, &w);
            GdipGetImageHeight(image, &h);
            GdipGetImageDimension(image, &fw, &fh);
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
            EXPECT_EQ(fw, static_cast<REAL>(c.width));
            EXPECT_EQ(fh, static_cast<REAL>(c.height));
            EXPECT_EQ(GdipDisposeImage(image), Ok);
        }
        // The stream was created with deleteOnRelease 0, so the block is still this test's to free
        // once the stream is released.
        stream->Release();
        GlobalFree(block);
    }
    EXPECT_EQ(probe::Live().images, 0);
}

// FailNext makes only the next call of that kind fail: the first GlobalAlloc returns 0 and the
// second succeeds, and the first GlobalLock returns null and the second returns a pointer.
TEST(Image, InjectedFaultsFailOnce) {
    probe::FailNext(probe::Fault::GlobalAlloc);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 4), 0u);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_NE(block, 0u);
    probe::FailNext(probe::Fault::GlobalLock);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_NE(GlobalLock(block), nullptr);
    GlobalUnlock(block);
    GlobalFree(block);
}
