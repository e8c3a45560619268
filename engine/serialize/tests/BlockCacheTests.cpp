#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/BlockCacheWriter.h"
#include "engine/serialize/FileCacherRead.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/tests/SerializeTestSupport.h"
#include "tests/support/TestRunFolder.h"

namespace
{
// Bytes 0, 1, 2 ... in 16-byte blocks; counts the reads that bypass the blocks.
class SmallBlockSource : public CacheReaderBase
{
public:
    explicit SmallBlockSource(size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(uint8_t(i));
    }
    bool ReadDirect(void* destination, uint64_t position, uint64_t size) override
    {
        directReads.push_back({position, size});
        std::memcpy(destination, bytes.data() + position, size);
        return true;
    }
    bool LockBlock(int32_t block, const uint8_t*& begin, const uint8_t*& end) override
    {
        size_t start = size_t(block) * 16;
        begin = bytes.data() + std::min(start, bytes.size());
        end = bytes.data() + std::min(start + 16, bytes.size());
        return true;
    }
    void UnlockBlock(int32_t) override {}
    uint64_t GetBlockSize() const override { return 16; }
    core::string GetPathName() const override { return core::string("small"); }
    uint64_t GetFileLength() const override { return bytes.size(); }

    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint64_t, uint64_t>> directReads;
};
} // namespace

TEST(BlockCacheReader, ReadAcrossABlockBoundaryCopiesFromBothBlocks)
{
    SmallBlockSource source(64);
    BlockCacheReader reader;
    reader.Init(&source, 0, 64);
    reader.SetPosition(13);
    uint8_t out[10];
    reader.Read(out, sizeof(out));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], 13 + i);
    EXPECT_EQ(reader.GetPosition(), 23u);
    EXPECT_TRUE(source.directReads.empty());

    // A read that ends exactly at the block end stays inline; the next one changes blocks.
    reader.SetPosition(28);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(value, 0x1F1E1D1Cu);
    reader.Read(value);
    EXPECT_EQ(value, 0x23222120u);
    EXPECT_FALSE(reader.HasFailed());
    reader.End();
}

TEST(BlockCacheReader, WholeBlocksOfALongReadBypassTheCache)
{
    SmallBlockSource source(128);
    BlockCacheReader reader;
    reader.Init(&source, 0, 128);
    reader.SetPosition(16);
    uint8_t out[53];
    reader.Read(out, sizeof(out));
    ASSERT_EQ(source.directReads.size(), 1u);
    EXPECT_EQ(source.directReads[0], (std::pair<uint64_t, uint64_t>(16, 48)));
    for (int i = 0; i < 53; ++i)
        ASSERT_EQ(out[i], 16 + i);
    EXPECT_EQ(reader.GetPosition(), 69u);
    uint8_t next = 0;
    reader.Read(next);
    EXPECT_EQ(next, 69);
    reader.End();
}

TEST(BlockCacheReader, ReadsOutsideTheRangeGiveZerosAndLogOnce)
{
    dynamic_array<uint8_t> bytes(32, 0xAB, kMemTempAlloc);
    MemoryCacheReader source(bytes);
    LogCapture log;
    BlockCacheReader reader;
    reader.Init(&source, 0, 10);
    uint8_t out[12];
    std::memset(out, 0x55, sizeof(out));
    reader.Read(out, sizeof(out));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0);
    EXPECT_TRUE(reader.HasFailed());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], kCorruptMemoryStreamText);

    // Past the source's end as well: still zeros, and nothing more is logged.
    uint64_t value = 7;
    reader.ReadAt(value, 40);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Count(), 1u);
    reader.End();
    EXPECT_EQ(source.GetLockCount(), 0);
}

// Each failed bounds test logs: a first read past both the range and the source logs twice, and
// nothing is logged after that.
TEST(BlockCacheReader, AReadPastTheRangeAndTheSourceLogsOncePerFailedTest)
{
    dynamic_array<uint8_t> bytes(32, 0xAB, kMemTempAlloc);
    MemoryCacheReader source(bytes);
    LogCapture log;
    BlockCacheReader reader;
    reader.Init(&source, 0, 10);
    uint64_t value = 7;
    reader.ReadAt(value, 40);
    EXPECT_EQ(value, 0u);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[1], kCorruptMemoryStreamText);
    reader.ReadAt(value, 50);
    EXPECT_EQ(log.Count(), 2u);
    reader.End();
}

// An empty range has no block at all: a typed read fails with zero like any read past the end
// (found by fuzzing script fields: the cursor arithmetic must not start from a null block).
TEST(BlockCacheReader, ATypedReadOfAnEmptyRangeGivesZero)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheReader source(bytes);
    LogCapture log;
    BlockCacheReader reader;
    reader.Init(&source, 0, 0);
    reader.Read(nullptr, 0); // an empty string's bytes
    int32_t value = 7;
    reader.Read(value);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(reader.HasFailed());
    reader.End();
}

TEST(BlockCacheReaderAndWriter, AlignPadsToTheNextMultipleOfFour)
{
    const uint32_t expectedPositions[] = {0, 4, 4, 4, 4};
    const size_t expectedPadding[] = {0, 3, 2, 1, 0};
    for (uint32_t start = 0; start < 5; ++start)
    {
        SmallBlockSource source(64);
        BlockCacheReader reader;
        reader.Init(&source, 0, 64);
        reader.SetPosition(start);
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), expectedPositions[start]) << start;
        reader.End();

        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BlockCacheWriter writer;
        writer.Init(&sink);
        const uint8_t marks[4] = {9, 9, 9, 9};
        writer.Write(marks, start);
        writer.Align();
        ASSERT_TRUE(writer.Finish());
        ASSERT_EQ(bytes.size(), start + expectedPadding[start]) << start;
        for (size_t i = start; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0);
    }
}

TEST(BlockCacheReaderAndWriter, EverySmallSizeCopiesExactlyItsBytes)
{
    // Small copies move overlapping words: each size must land whole and touch nothing beside it.
    for (size_t size = 0; size <= 40; ++size)
    {
        std::vector<uint8_t> source(size);
        for (size_t i = 0; i < size; ++i)
            source[i] = uint8_t(0x80 + i);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BlockCacheWriter writer;
        writer.Init(&sink);
        writer.Write(uint8_t(0x11));
        writer.Write(source.data(), size);
        writer.Write(uint8_t(0x22));
        ASSERT_TRUE(writer.Finish());
        ASSERT_EQ(bytes.size(), size + 2) << size;
        EXPECT_EQ(bytes[0], 0x11) << size;
        EXPECT_EQ(bytes[size + 1], 0x22) << size;
        EXPECT_TRUE(std::equal(source.begin(), source.end(), bytes.begin() + 1)) << size;

        MemoryCacheReader stream(bytes);
        BlockCacheReader reader;
        reader.Init(&stream, 0, bytes.size());
        std::vector<uint8_t> back(size + 2, 0xEE);
        reader.SetPosition(1);
        reader.Read(back.data() + 1, size);
        EXPECT_EQ(back[0], 0xEE) << size;
        EXPECT_EQ(back[size + 1], 0xEE) << size;
        EXPECT_TRUE(std::equal(source.begin(), source.end(), back.begin() + 1)) << size;
        reader.End();
    }
}

TEST(BlockCacheWriter, AWriteEndingAtTheBlockEndMovesToTheNextBlock)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BlockCacheWriter writer;
    writer.Init(&sink);
    std::vector<uint8_t> data(252, 1);
    writer.Write(data.data(), data.size());
    EXPECT_EQ(bytes.size(), 256u);
    writer.Write(uint32_t(0x04030201));
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_EQ(bytes.size(), 512u); // the next block is already locked
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[252], 1);
    EXPECT_EQ(bytes[255], 4);
}

TEST(MemoryCacheWriters, KeepExactlyWhatWasWritten)
{
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BlockCacheWriter writer;
    writer.Init(&sink);
    writer.Write(data.data(), data.size());
    ASSERT_TRUE(writer.Finish());
    EXPECT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes.capacity(), 300u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), data);

    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    BlockCacheWriter blockWriter;
    blockWriter.Init(&blocks);
    blockWriter.Write(data.data(), data.size());
    ASSERT_TRUE(blockWriter.Finish());
    EXPECT_EQ(blocks.GetFinishedSize(), 300u);
    EXPECT_EQ(blocks.GetBlockCount(), 2u);

    // Read back through the blocks.
    MemoryCacherReadBlocks source(blocks.GetBlocks(), 300, BlockMemoryCacheWriter::kBlockSize);
    BlockCacheReader reader;
    reader.Init(&source, 0, 300);
    std::vector<uint8_t> back(300);
    reader.Read(back.data(), back.size());
    EXPECT_EQ(back, data);
    EXPECT_FALSE(reader.HasFailed());
    reader.End();
}

// Files through the asynchronous read manager.
class FileCacherReadTest : public testing::Test
{
protected:
    static constexpr uint64_t kBlock = 256;

    void SetUp() override
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        m_Path = FormatString("%s/reder-filecacher-%d.bin", TestRunFolder().c_str(), int(getpid()));
    }
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }
    void WriteFile(size_t length)
    {
        std::FILE* file = std::fopen(m_Path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (size_t i = 0; i < length; ++i)
            std::fputc(int(1 + i % 200), file);
        std::fclose(file);
    }
    void TruncateFile(size_t length) { ASSERT_EQ(truncate(m_Path.c_str(), off_t(length)), 0); }

    core::string m_Path;
};

TEST_F(FileCacherReadTest, ReadsEveryByteWithAndWithoutReadAhead)
{
    const size_t length = 3 * kBlock + 100;
    WriteFile(length);
    for (bool readAhead : {false, true})
    {
        FileCacherRead source(kMemTempAlloc, m_Path.c_str(), kBlock, readAhead);
        ASSERT_EQ(source.GetFileLength(), length);
        BlockCacheReader reader;
        reader.Init(&source, 0, length);
        for (size_t i = 0; i < length; ++i)
        {
            uint8_t value = 0;
            reader.Read(value);
            ASSERT_EQ(value, uint8_t(1 + i % 200)) << i;
        }
        EXPECT_FALSE(reader.HasFailed());
        EXPECT_EQ(reader.End(), length);
    }
}

// A read that starts inside another (an object read while a reference of the outer one is
// resolved) may lock the outer read's block again and other blocks: the outer read's bytes stay
// until its own lock goes.
TEST_F(FileCacherReadTest, ANestedReadKeepsTheOuterReadsBlock)
{
    const size_t length = 5 * kBlock;
    WriteFile(length);
    for (bool readAhead : {false, true})
    {
        FileCacherRead source(kMemTempAlloc, m_Path.c_str(), kBlock, readAhead);
        const uint8_t* outerBegin = nullptr;
        const uint8_t* outerEnd = nullptr;
        ASSERT_TRUE(source.LockBlock(1, outerBegin, outerEnd));
        ASSERT_EQ(size_t(outerEnd - outerBegin), size_t(kBlock));

        // The same block, released, then blocks on either side, two of them held at once.
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        ASSERT_TRUE(source.LockBlock(1, begin, end));
        EXPECT_EQ(begin, outerBegin) << "one buffer for one block";
        source.UnlockBlock(1);
        for (int32_t block : {0, 3})
        {
            ASSERT_TRUE(source.LockBlock(block, begin, end));
            const uint8_t* innerBegin = nullptr;
            const uint8_t* innerEnd = nullptr;
            ASSERT_TRUE(source.LockBlock(block + 1, innerBegin, innerEnd));
            EXPECT_EQ(innerBegin[0], uint8_t(1 + (size_t(block + 1) * kBlock) % 200)) << block;
            source.UnlockBlock(block + 1);
            EXPECT_EQ(begin[0], uint8_t(1 + (size_t(block) * kBlock) % 200)) << block;
            source.UnlockBlock(block);
        }
        for (size_t i = 0; i < kBlock; ++i)
            ASSERT_EQ(outerBegin[i], uint8_t(1 + (kBlock + i) % 200)) << "read ahead " << readAhead << " byte " << i;
        source.UnlockBlock(1);
    }
}

TEST_F(FileCacherReadTest, AFailedBlockReadIsNeverDecodedFromStaleBytes)
{
    WriteFile(3 * kBlock);
    FileCacherRead source(kMemTempAlloc, m_Path.c_str(), kBlock, false);
    LogCapture log;
    BlockCacheReader reader;
    reader.Init(&source, 0, 3 * kBlock);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_NE(value, 0u);

    // The file shrinks under the reader: block 1 comes back short and must read as zeros, not as
    // the bytes block 0 left in the buffer.
    TruncateFile(kBlock + 10);
    reader.SetPosition(kBlock + 20);
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HasFailed());
    core::string expected = FormatString("The file '%s' is corrupted! Remove it and launch reder again!\n[Position out of bounds!]",
                                         source.GetPathName().c_str());
    EXPECT_TRUE(log.HasMessage(expected.c_str()));
    reader.End();
}

// A direct read that runs past the file's end asserts, still reads the bytes that exist and gives
// zeros for the rest.
TEST_F(FileCacherReadTest, ADirectReadPastTheEndReadsWhatExists)
{
    WriteFile(100);
    FileCacherRead source(kMemTempAlloc, m_Path.c_str(), kBlock, false);
    LogCapture log;
    std::vector<uint8_t> out(80, 0x55);
    EXPECT_FALSE(source.ReadDirect(out.data(), 60, out.size()));
    EXPECT_TRUE(log.HasMessage("m_FileSize - position < size"));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i < 40 ? uint8_t(1 + (60 + i) % 200) : 0) << i;
}
