// The stream image: loading, its failure states, sizes, copying and releasing; graphics start-up.
#include <gtest/gtest.h>

#include "platform/gfx/gfx_probe.h"
#include "shadow/gdiplus_startup.h"
#include "shadow/shadow_art.h"
#include "shadow/stream_image.h"

using gfx::probe::Calls;
using gfx::probe::Fault;
using gfx::probe::Live;

namespace {

// These bytes pass the early checks and get memory and a stream, but they do not decode. This is
// the last case below and the failed state used by DestroyReleasesEverythingInEveryState.
const ByteBuffer kNoPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};

// SetUp takes a snapshot of the live block, stream and image counts. ExpectNothingLeft then
// requires each count to be back at that snapshot.
class StreamImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartGdiplus();
        before = Live();
    }
    // Everything the test's objects held has been released.
    void ExpectNothingLeft() {
        EXPECT_EQ(Live().blocks, before.blocks);
        EXPECT_EQ(Live().streams, before.streams);
        EXPECT_EQ(Live().images, before.images);
    }
    gfx::probe::LiveCounts before;
};

}  // namespace

// Across InitGdiplusModule and StartGdiplus exactly one startup call is made, and the token set by
// the first is kept by the second.
TEST(GdiplusStartup, StartsOnceAndKeepsItsToken) {
    const int calls = Calls().startup;
    InitGdiplusModule();
    const std::uintptr_t token = GdiplusToken;
    EXPECT_NE(token, 0u);
    StartGdiplus();
    EXPECT_EQ(GdiplusToken, token);
    EXPECT_EQ(Calls().startup, calls + 1);
}

// A successful load returns 1 and fills memory, stream and handle. The width and height stay 0
// until they are asked for.
TEST_F(StreamImageTest, LoadsAPictureAndLearnsItsSizeOnlyWhenAsked) {
    StreamImage art;
    EXPECT_EQ(art.LoadFromBytes(ShadowArtSmallPng), 1);
    EXPECT_NE(art.memory, 0u);
    EXPECT_NE(art.stream, nullptr);
    EXPECT_NE(art.GetHandle(), nullptr);
    EXPECT_EQ(art.width, 0u);
    EXPECT_EQ(art.height, 0u);

    // GetWidth and QuerySize together ask for the width only once. After that the cached value is
    // answered.
    const int widthCalls = Calls().imageWidth;
    EXPECT_EQ(art.GetWidth(), 100);
    EXPECT_EQ(art.GetHeight(), 100);
    std::int32_t w = 0, h = 0;
    art.QuerySize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    // Asked once; a known width is not asked again.
    EXPECT_EQ(Calls().imageWidth, widthCalls + 1);
}

// An empty object answers 0 for its sizes. QuerySize writes those zeros over the -1 starting
// values, and Clear makes no release calls.
TEST_F(StreamImageTest, EmptyObjectAnswersZeroWithoutAskingAndClearsWithoutCalls) {
    StreamImage empty;
    const gfx::probe::CallCounts calls = Calls();
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
    std::int32_t w = -1, h = -1;
    empty.QuerySize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    empty.Clear();
    EXPECT_EQ(empty.GetHandle(), nullptr);
    const gfx::probe::CallCounts after = Calls();
    EXPECT_EQ(after.imageWidth, calls.imageWidth);
    EXPECT_EQ(after.imageHeight, calls.imageHeight);
    EXPECT_EQ(after.disposeImage, calls.disposeImage);
    EXPECT_EQ(after.streamRelease, calls.streamRelease);
    EXPECT_EQ(after.globalFree, calls.globalFree);
}

// Each case first loads the large artwork, so the failing load has something to release. The
// memory and stream flags show how far it got: the four-byte and empty inputs obtain nothing, a
// memory failure obtains nothing, a stream failure keeps the block, and a lock failure or
// undecodable bytes keep both. The handle and width are reset in every case, and Clear then
// returns every count to the snapshot.
TEST_F(StreamImageTest, EachFailedLoadLeavesWhatItHadObtained) {
    struct Case {
        const char* name;
        ByteBuffer bytes;
        std::optional<Fault> fault;
        bool memory, stream;
    };
    const Case cases[] = {
        {"4 bytes", {0x89, 'P', 'N', 'G'}, std::nullopt, false, false},
        {"empty buffer", {}, std::nullopt, false, false},
        {"no memory", ShadowArtSmallPng, Fault::GlobalAlloc, false, false},
        {"no stream", ShadowArtSmallPng, Fault::CreateStream, true, false},
        {"block not locked", ShadowArtSmallPng, Fault::GlobalLock, true, true},
        {"no picture", kNoPicture, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        StreamImage image;
        ASSERT_EQ(image.LoadFromBytes(ShadowArtLargePng), 1);
        ASSERT_EQ(image.GetWidth(), 100);
        if (c.fault) gfx::probe::FailNext(*c.fault);
        EXPECT_EQ(image.LoadFromBytes(c.bytes), 0) << c.name;
        EXPECT_EQ(image.memory != 0, c.memory) << c.name;
        EXPECT_EQ(image.stream != nullptr, c.stream) << c.name;
        EXPECT_EQ(image.GetHandle(), nullptr) << c.name;
        EXPECT_EQ(image.GetWidth(), 0) << c.name;
        EXPECT_EQ(image.width, 0u) << c.name;
        image.Clear();
        EXPECT_EQ(image.memory, 0u);
        EXPECT_EQ(image.stream, nullptr);
        ExpectNothingLeft();
    }
}

// Reloading disposes the old image, releases the old stream and frees the old block, each exactly
// once, so the net count of each rises by one.
TEST_F(StreamImageTest, ReloadingReleasesTheOldResourcesFirst) {
    StreamImage image;
    ASSERT_EQ(image.LoadFromBytes(ShadowArtSmallPng), 1);
    const gfx::probe::CallCounts calls = Calls();
    ASSERT_EQ(image.LoadFromBytes(ShadowArtLargePng), 1);
    EXPECT_EQ(Calls().disposeImage, calls.disposeImage + 1);
    EXPECT_EQ(Calls().streamRelease, calls.streamRelease + 1);
    EXPECT_EQ(Calls().globalFree, calls.globalFree + 1);
    EXPECT_EQ(Live().blocks, before.blocks + 1);
    EXPECT_EQ(Live().streams, before.streams + 1);
    EXPECT_EQ(Live().images, before.images + 1);
}

// Width was asked for before copying, and the copy carries the known 100. It gets its own block,
// stream and image.
TEST_F(StreamImageTest, CopyOwnsItsOwnBlockStreamAndImage) {
    auto* original = new StreamImage;
    ASSERT_EQ(original->LoadFromBytes(ShadowArtSmallPng), 1);
    ASSERT_EQ(original->GetWidth(), 100);
    StreamImage* copy = original->Copy();
    EXPECT_NE(copy->memory, original->memory);
    EXPECT_NE(copy->stream, original->stream);
    ASSERT_NE(copy->GetHandle(), nullptr);
    EXPECT_NE(copy->GetHandle(), original->GetHandle());
    EXPECT_EQ(copy->width, 100u);

    // Clearing one leaves the other whole.
    original->Clear();
    EXPECT_EQ(copy->GetHeight(), 100);
    // The copy's block holds exactly as many bytes as the source PNG.
    EXPECT_EQ(gfx::GlobalSize(copy->memory), ShadowArtSmallPng.size());

    // Both heap objects are destroyed before they are deleted, and only then are the counts
    // checked.
    original->Destroy();
    delete original;
    copy->Destroy();
    delete copy;
    ExpectNothingLeft();
}

TEST_F(StreamImageTest, DestroyReleasesEverythingInEveryState) {
    // This covers a loaded object and one whose decode failed while it held a block and a stream.
    for (const ByteBuffer* bytes : {&ShadowArtSmallPng, &kNoPicture}) {
        auto* image = new StreamImage;
        image->LoadFromBytes(*bytes);
        image->Destroy();
        EXPECT_EQ(image->GetHandle(), nullptr);
        delete image;
        ExpectNothingLeft();
    }
}

TEST_F(StreamImageTest, DamagedPicturesAreRefusedWithoutHarm) {
    StreamImage image;
    ByteBuffer damaged = ShadowArtLargePng;
    // Every 7th byte from offset 8 onward is flipped, leaving the 8-byte PNG signature intact.
    for (std::size_t at = 8; at < damaged.size(); at += 7) damaged[at] ^= 0x5A;
    EXPECT_EQ(image.LoadFromBytes(damaged), 0);
    // Prefixes grow in steps of 13 bytes. Whatever the result, a 1 must come with a handle and the
    // full 100-pixel width, and a 0 with no handle.
    for (std::size_t n = 0; n < ShadowArtSmallPng.size(); n += 13) {
        const ByteBuffer prefix(ShadowArtSmallPng.begin(), ShadowArtSmallPng.begin() + static_cast<long>(n));
        const int result = image.LoadFromBytes(prefix);
        EXPECT_EQ(result == 1, image.GetHandle() != nullptr) << n;
        if (result == 1) {
            EXPECT_EQ(image.GetWidth(), 100) << n;
        }
    }
    // The repeated loads on one object must not leave anything behind once it is cleared.
    image.Clear();
    ExpectNothingLeft();
}
