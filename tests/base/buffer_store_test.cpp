// A large buffer's storage is kept for the next buffer that needs room and fits it.
#include <gtest/gtest.h>

#include "base/buffer_store.h"

namespace {

ByteBuffer Filled(std::size_t bytes) { return ByteBuffer(bytes, 7); }

TEST(BufferStoreTest, StorageGivenBackServesTheNextBufferThatFitsIt) {
    const std::size_t size = std::size_t(3) << 20;
    ByteBuffer body = Filled(size);
    const std::uint8_t* storage = body.data();
    buffers::GiveBack(std::move(body));
    EXPECT_TRUE(body.empty());

    // Too large or too small for what is asked: new storage.
    EXPECT_NE(buffers::WithRoom(size + 1, 2 * size).data(), storage);
    const ByteBuffer small = buffers::WithRoom(size / 4, size / 2);
    EXPECT_GE(small.capacity(), size / 4);
    EXPECT_NE(small.data(), storage);
    // Fits: the kept storage, empty, once.
    const ByteBuffer again = buffers::WithRoom(size - 100, size);
    EXPECT_EQ(again.data(), storage);
    EXPECT_TRUE(again.empty());
    EXPECT_NE(buffers::WithRoom(size - 100, size).data(), storage);
}

}  // namespace
