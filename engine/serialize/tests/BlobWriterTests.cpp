#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/serialize/BlobWriter.h"

namespace
{
int64_t Int64At(const BlobBytes& blob, size_t position)
{
    int64_t value = 0;
    std::memcpy(&value, blob.data() + position, sizeof(value));
    return value;
}

TEST(BlobWriter, PointerStoresTheOffsetToWhereItsRecordIsPushed)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWriteTransfer writer(blob, 0);
    EXPECT_TRUE(writer.Uses64BitOffsets());
    const bool pushed = writer.BeginRecord(20, 16);
    ASSERT_TRUE(pushed);
    writer.AlignField(15);
    writer.Transfer(int64_t(7));

    BlobOffsetPtrRecord record = writer.WriteOffsetPtr(true, 8);
    EXPECT_EQ(Int64At(blob, 8), 16);
    EXPECT_EQ(record.location, 8);
    EXPECT_EQ(record.target, 24);
    EXPECT_EQ(record.blobSize, 20);

    // The pointed-at record opens its frame at the target.
    ASSERT_TRUE(writer.BeginRecord(4, 8));
    EXPECT_EQ(writer.GetWritePosition(), 24);
    writer.Transfer(int32_t(-1));
    writer.EndRecord(true);
    writer.EndRecord(pushed);
    ASSERT_EQ(blob.size(), 28u);
    EXPECT_EQ(Int64At(blob, 0), 7);
    // Following the stored offset from the pointer reaches the record.
    int32_t pointedAt = 0;
    std::memcpy(&pointedAt, blob.data() + 8 + Int64At(blob, 8), sizeof(pointedAt));
    EXPECT_EQ(pointedAt, -1);
}

TEST(BlobWriter, NullPointerStoresZeroAndOpensNoFrame)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWriteTransfer writer(blob, 0);
    writer.Push(16, 16);
    writer.Transfer(int64_t(-1));
    BlobOffsetPtrRecord record = writer.WriteOffsetPtr(false, 8);
    EXPECT_EQ(Int64At(blob, 8), 0);
    EXPECT_EQ(record.location, BlobWriteTransfer::kNoTarget);
    EXPECT_EQ(record.target, BlobWriteTransfer::kNoTarget);
    EXPECT_EQ(record.blobSize, BlobWriteTransfer::kNoTarget);
    EXPECT_FALSE(writer.IsPushPending());
    EXPECT_FALSE(writer.BeginRecord(8, 8));
    EXPECT_EQ(blob.size(), 16u);
}

TEST(BlobWriter, PushAlignsTheFrameAndZeroFills)
{
    BlobBytes blob(20, 0xAB, kMemTempAlloc);
    BlobWriteTransfer writer(blob, 0);
    writer.Push(8, 16);
    EXPECT_EQ(writer.GetWritePosition(), 32);
    ASSERT_EQ(blob.size(), 40u);
    for (size_t i = 20; i < 40; ++i)
        EXPECT_EQ(blob[i], 0) << i;
    EXPECT_EQ(blob[19], 0xAB);
    EXPECT_EQ(uintptr_t(blob.data()) % 16, 0u);

    writer.Transfer(uint8_t(1));
    writer.AlignField(3);
    EXPECT_EQ(writer.GetWritePosition(), 36);
}

TEST(BlobWriter, NarrowPlatformsStoreFourByteOffsets)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWriteTransfer writer(blob, 0, 9);
    EXPECT_FALSE(writer.Uses64BitOffsets());
    writer.Push(8, 8);
    writer.WriteOffsetPtr(true, 16);
    EXPECT_EQ(writer.GetWritePosition(), 4);
    int32_t offset = 0;
    std::memcpy(&offset, blob.data(), sizeof(offset));
    EXPECT_EQ(offset, 16);
}

// A field beyond its record's size would overwrite the record laid out after it.
TEST(BlobWriter, WritesPastTheRecordAreRefused)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWriteTransfer writer(blob, 0);
    writer.Push(4, 4);
    LogCapture log;
    writer.Transfer(int64_t(1));
    EXPECT_TRUE(log.HasMessage("Blob field written past the end of its record"));
    EXPECT_EQ(blob.size(), 4u);
    EXPECT_EQ(writer.GetWritePosition(), 0);
    writer.Pop();
    writer.Transfer(int32_t(1));
    EXPECT_TRUE(log.HasMessage("Blob field written outside any record"));
}
}
