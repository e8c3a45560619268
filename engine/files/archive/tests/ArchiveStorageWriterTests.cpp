#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
// Writes data through the writer in pieces of pieceSize bytes, as LZ4 blocks of blockSize.
bool WriteArchive(ArchiveStorageWriter& writer, const std::string& path, const Bytes& data, size_t pieceSize, uint32_t blockSize, bool blockInfoAfterHeader = false)
{
    if (!writer.Begin(path.c_str(), blockInfoAfterHeader, true) || !writer.BeginBlock(false, kCompressionLz4, 5, blockSize))
        return false;
    for (size_t at = 0; at < data.size(); at += pieceSize)
    {
        if (!writer.AddData(data.data() + at, std::min(pieceSize, data.size() - at)))
            return false;
    }
    return true;
}

std::vector<uint32_t> BlockSizes(const ArchiveStorageWriter& writer)
{
    std::vector<uint32_t> sizes;
    for (const ArchiveStorageBlock& block : writer.GetBlockInfo().blocks)
        sizes.push_back(block.uncompressedSize);
    return sizes;
}
}

TEST(ArchiveStorageWriter, CutsTheDataIntoBlocksOfTheLimitHoweverItArrives)
{
    TempFolder folder;
    const Bytes data = PatternBytes(300000);
    for (size_t pieceSize : {size_t(300000), size_t(1000), size_t(131073)})
    {
        ArchiveStorageWriter writer;
        ASSERT_TRUE(WriteArchive(writer, folder.Path("a.reder3d"), data, pieceSize, 131072));
        ASSERT_TRUE(writer.Finish(nullptr));
        EXPECT_EQ(BlockSizes(writer), (std::vector<uint32_t>{131072, 131072, 37856})) << pieceSize;
        for (const ArchiveStorageBlock& block : writer.GetBlockInfo().blocks)
        {
            EXPECT_EQ(block.flags, kCompressionLz4);
            EXPECT_LT(block.compressedSize, block.uncompressedSize);
        }
    }
}

TEST(ArchiveStorageWriter, StoresWhatLz4CannotShrink)
{
    TempFolder folder;
    ArchiveStorageWriter writer;
    ASSERT_TRUE(WriteArchive(writer, folder.Path("a.reder3d"), RandomBytes(50000), 50000, 32768));
    ASSERT_TRUE(writer.Finish(nullptr));
    ASSERT_EQ(writer.GetBlockInfo().blocks.size(), 2u);
    for (const ArchiveStorageBlock& block : writer.GetBlockInfo().blocks)
    {
        EXPECT_EQ(block.flags, kCompressionNone);
        EXPECT_EQ(block.compressedSize, block.uncompressedSize);
    }
}

TEST(ArchiveStorageWriter, RefusesDataBeforeABlockAndNodesThatClash)
{
    TempFolder folder;
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(folder.Path("a.reder3d").c_str(), false, false));
    LogCapture capture;
    const uint8_t byte = 1;
    EXPECT_FALSE(writer.AddData(&byte, 1));
    EXPECT_TRUE(capture.HasMessage("BeginBlock must be called before adding any data to the archive '" + folder.Path("a.reder3d") + "'!"));

    EXPECT_TRUE(writer.AddNode("a", 0, 0, 10));
    EXPECT_TRUE(writer.AddNode("b", 0, 10, 10));   // touching is fine
    EXPECT_TRUE(writer.AddNode("empty", 0, 5, 0));
    EXPECT_FALSE(writer.AddNode("c", 0, 5, 10));
    EXPECT_TRUE(capture.HasMessage("Node 'c' overlaps with existing node 'a' in the archive"));
    EXPECT_FALSE(writer.AddNode("a", 0, 100, 1));
    EXPECT_TRUE(capture.HasMessage("Node 'a' already exists in the archive"));
    EXPECT_FALSE(writer.AddNode("wraps", 0, UINT64_MAX, 2));
    EXPECT_EQ(writer.GetNodes().size(), 3u);

    // A block limit of 0 would never fill a block.
    EXPECT_FALSE(writer.BeginBlock(false, kCompressionLz4, 5, 0));
    // LZ4 has no streams.
    EXPECT_FALSE(writer.BeginBlock(true, kCompressionLz4, 5, 0));
}

TEST(ArchiveStorageWriter, FinishedArchiveMatchesItsHeaderChecksumAndContent)
{
    TempFolder folder;
    const Bytes data = PatternBytes(200000, 7);
    for (bool blockInfoAfterHeader : {false, true})
    {
        const std::string path = folder.Path(blockInfoAfterHeader ? "after.reder3d" : "direct.reder3d");
        ArchiveStorageWriter writer;
        ASSERT_TRUE(WriteArchive(writer, path, data, 70000, 65536, blockInfoAfterHeader));
        ASSERT_TRUE(writer.AddNode("first", 4, 0, 1000));
        ASSERT_TRUE(writer.AddNode("folder/second", 0, 1000, data.size() - 1000));
        uint32_t checksum = 0;
        ASSERT_TRUE(writer.Finish(&checksum));

        EXPECT_EQ(checksum, ComputeCrc32(data.data(), data.size()));
        const ArchiveHeader& header = writer.GetHeader();
        EXPECT_EQ(header.totalSize, folder.Read(blockInfoAfterHeader ? "after.reder3d" : "direct.reder3d").size());
        EXPECT_EQ(header.blockInfoCompressedSize, header.blockInfoUncompressedSize);
        EXPECT_EQ(header.flags, blockInfoAfterHeader ? 0x40u : 0xC0u);
        EXPECT_FALSE(folder.Exists(blockInfoAfterHeader ? "after.reder3d.tmp" : "direct.reder3d.tmp"));

        ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
        ASSERT_EQ(reader->OpenArchive(FileEntry(path.c_str()), 0, true, true), kArchiveReadDone);
        ASSERT_EQ(reader->GetNodes().size(), 2u);
        EXPECT_EQ(reader->GetNodes()[1].path, "folder/second");
        EXPECT_EQ(reader->GetNodes()[0].flags, 4u);
        Bytes back(data.size());
        uint64_t read = 0;
        ASSERT_TRUE(reader->ReadData(0, back.size(), back.data(), read));
        EXPECT_EQ(read, data.size());
        EXPECT_EQ(back, data);
        reader->CloseFile();
        reader->Release();
    }
}

TEST(ArchiveStorageWriter, StreamedPlainBlockReadsBack)
{
    TempFolder folder;
    const std::string path = folder.Path("s.reder3d");
    const Bytes data = PatternBytes(150000, 9);
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(true, kCompressionNone, 0, 0));
    ASSERT_TRUE(writer.AddData(data.data(), 100000));
    ASSERT_TRUE(writer.AddData(data.data() + 100000, data.size() - 100000));
    ASSERT_TRUE(writer.AddNode("all", 0, 0, data.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
    ASSERT_EQ(writer.GetBlockInfo().blocks.size(), 1u);
    EXPECT_EQ(writer.GetBlockInfo().blocks[0].flags, kArchiveBlockStreamed);

    ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
    ASSERT_EQ(reader->OpenArchive(FileEntry(path.c_str()), 0, true, true), kArchiveReadDone);
    Bytes back(1000);
    uint64_t read = 0;
    ASSERT_TRUE(reader->ReadData(120000, back.size(), back.data(), read));
    EXPECT_EQ(back, Bytes(data.begin() + 120000, data.begin() + 121000));
    reader->CloseFile();
    reader->Release();
}
