#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStreamConverter.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
// Chooses the output the test asks for and records what the converter showed it.
class TestListener : public IArchiveStorageConverterListener
{
public:
    TestListener(std::string path, int target, uint32_t blockSize) : m_Path(std::move(path)), m_Target(target), m_BlockSize(blockSize) {}

    bool PrepareDestination(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++prepared;
        archiveSize = converter.GetArchiveSize();
        return converter.BeginWriting(m_Path.c_str(), m_Target, m_BlockSize, 5, true);
    }
    bool ValidateDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++validated;
        nodesSeen = converter.GetDirectory() != nullptr ? converter.GetDirectory()->size() : 0;
        return acceptDirectory;
    }

    int prepared = 0;
    int validated = 0;
    size_t nodesSeen = 0;
    uint64_t archiveSize = 0;
    bool acceptDirectory = true;

private:
    std::string m_Path;
    int m_Target;
    uint32_t m_BlockSize;
};

struct Converted
{
    int lastFeed = 0;
    bool finished = false;
    uint32_t checksum = 0;
};

Converted Convert(const Bytes& archive, size_t pieceSize, bool onThread, IArchiveStorageConverterListener& listener)
{
    ArchiveStorageConverter converter(&listener, onThread);
    Converted result;
    for (size_t at = 0; at < archive.size() && result.lastFeed >= 0; at += pieceSize)
        result.lastFeed = converter.Feed(archive.data() + at, std::min(pieceSize, archive.size() - at));
    result.finished = converter.Finish(&result.checksum);
    return result;
}

// The archive's structure and its whole uncompressed data, read back through the reader.
struct ReadBack
{
    bool opened = false;
    std::vector<ArchiveStorageBlock> blocks;
    std::vector<TestNode> nodes;
    Bytes data;
};

ReadBack ReadArchive(const std::string& path)
{
    ReadBack back;
    ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
    back.opened = reader->OpenArchive(FileEntry(path.c_str()), 0, false, true) == kArchiveReadDone;
    if (back.opened)
    {
        back.blocks.assign(reader->GetBlocks().begin(), reader->GetBlocks().end());
        back.data.resize(reader->GetUncompressedOffsets().back());
        uint64_t got = 0;
        if (!back.data.empty() && (!reader->ReadData(0, back.data.size(), back.data.data(), got) || got != back.data.size()))
            back.data.clear();
        for (const ArchiveNode& node : reader->GetNodes())
            back.nodes.push_back({node.offset, node.size, node.flags, node.path.c_str()});
        reader->CloseFile();
    }
    reader->Release();
    return back;
}

const std::vector<TestNode> kNodes = {{0, 150000, 4, "CAB-first"}, {150000, 90000, 0, "CAB-first.resS"}};

// Two LZMA blocks of compressible data and a stored block nothing can shrink: more than one
// receive-buffer block, so conversion runs while bytes still arrive.
Bytes LzmaArchiveData()
{
    Bytes data = PatternBytes(200000);
    const Bytes tail = RandomBytes(40000, 7);
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

Bytes LzmaArchive(const Bytes& data)
{
    return AssembleFs({{Bytes(data.begin(), data.begin() + 100000), 1}, {Bytes(data.begin() + 100000, data.begin() + 200000), 1},
                       {Bytes(data.begin() + 200000, data.end()), 0}},
                      kNodes);
}

bool SameNodes(const std::vector<TestNode>& a, const std::vector<TestNode>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].offset != b[i].offset || a[i].size != b[i].size || a[i].flags != b[i].flags || a[i].path != b[i].path)
            return false;
    }
    return true;
}

// However the bytes arrive, and whichever thread converts, the result is the same archive: LZ4
// or stored blocks of the given size holding the same data and nodes.
TEST(ArchiveStreamConverter, LzmaArchiveBecomesTheSameLz4ArchiveHoweverItIsFed)
{
    TempFolder folder;
    const Bytes data = LzmaArchiveData();
    const Bytes archive = LzmaArchive(data);
    ASSERT_GT(archive.size(), 32768u);

    struct Case
    {
        size_t pieceSize;
        bool onThread;
    };
    std::string reference;
    uint32_t referenceChecksum = 0;
    for (Case c : {Case{archive.size(), false}, Case{1, false}, Case{1000, false}, Case{4096, true}, Case{archive.size(), true}})
    {
        SCOPED_TRACE(testing::Message() << "piece " << c.pieceSize << (c.onThread ? " on a thread" : ""));
        const std::string name = "out-" + std::to_string(c.pieceSize) + (c.onThread ? "-t" : "");
        TestListener listener(folder.Path(name), kCompressionLz4, 131072);
        const Converted result = Convert(archive, c.pieceSize, c.onThread, listener);
        EXPECT_GE(result.lastFeed, 0);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(listener.prepared, 1);
        EXPECT_EQ(listener.validated, 1);
        EXPECT_EQ(listener.nodesSeen, 2u);
        EXPECT_EQ(listener.archiveSize, archive.size());
        EXPECT_NE(result.checksum, 0u);

        const std::string bytes = folder.Read(name);
        if (reference.empty())
        {
            reference = bytes;
            referenceChecksum = result.checksum;
            const ReadBack back = ReadArchive(folder.Path(name));
            ASSERT_TRUE(back.opened);
            EXPECT_TRUE(back.data == data);
            EXPECT_TRUE(SameNodes(back.nodes, kNodes));
            ASSERT_EQ(back.blocks.size(), 2u);
            EXPECT_EQ(back.blocks[0].uncompressedSize, 131072u);
            EXPECT_EQ(back.blocks[1].uncompressedSize, 240000u - 131072u);
            for (const ArchiveStorageBlock& block : back.blocks)
                EXPECT_TRUE(block.flags == kCompressionLz4 || block.flags == kCompressionNone) << block.flags;
        }
        EXPECT_TRUE(bytes == reference);
        EXPECT_EQ(result.checksum, referenceChecksum);
    }
}

TEST(ArchiveStreamConverter, ArchiveAlreadyOfTheTargetTypeIsCopiedByteForByte)
{
    TempFolder folder;
    const Bytes data = PatternBytes(50000);
    const Bytes archive = AssembleFs({{Bytes(data.begin(), data.begin() + 30000), 2}, {Bytes(data.begin() + 30000, data.end()), 3}}, kNodes);
    TestListener listener(folder.Path("copy"), kCompressionLz4, 131072);
    const Converted result = Convert(archive, 777, false, listener);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.checksum, 0u);
    EXPECT_EQ(folder.Read("copy"), ToString(archive));
}

TEST(ArchiveStreamConverter, TargetNoneGivesOneStreamedStoredBlock)
{
    TempFolder folder;
    const Bytes data = LzmaArchiveData();
    TestListener listener(folder.Path("plain"), kCompressionNone, 65536);
    ASSERT_TRUE(Convert(LzmaArchive(data), 5000, false, listener).finished);
    const ReadBack back = ReadArchive(folder.Path("plain"));
    ASSERT_TRUE(back.opened);
    ASSERT_EQ(back.blocks.size(), 1u);
    EXPECT_EQ(back.blocks[0].flags, kArchiveBlockStreamed);
    EXPECT_EQ(back.blocks[0].uncompressedSize, data.size());
    EXPECT_TRUE(back.data == data);
}

// The older web form is one LZMA stream whose data starts with the node list.
TEST(ArchiveStreamConverter, WebStreamIsDecodedAndRewritten)
{
    TempFolder folder;
    const Bytes files = PatternBytes(70000, 3);
    std::vector<TestNode> nodes = {{0, 40000, 0, "CAB-a"}, {40000, 30000, 0, "CAB-b"}};
    const uint64_t start = LegacyDirectory(nodes).size();
    for (TestNode& node : nodes)
        node.offset += start;
    Bytes data = LegacyDirectory(nodes);
    data.insert(data.end(), files.begin(), files.end());
    const Bytes archive = AssembleWeb("RederWeb", 3, data);
    for (size_t pieceSize : {archive.size(), size_t(1)})
    {
        TestListener listener(folder.Path("web"), kCompressionLz4, 131072);
        const Converted result = Convert(archive, pieceSize, false, listener);
        ASSERT_TRUE(result.finished) << pieceSize;
        const ReadBack back = ReadArchive(folder.Path("web"));
        ASSERT_TRUE(back.opened);
        EXPECT_TRUE(back.data == data);
        ASSERT_EQ(back.nodes.size(), 2u);
        EXPECT_EQ(back.nodes[1].path, "CAB-b");
        EXPECT_EQ(back.nodes[1].offset, start + 40000);
    }
}

TEST(ArchiveStreamConverter, RefusalsAndIncompleteStreamsFail)
{
    TempFolder folder;
    const Bytes archive = LzmaArchive(LzmaArchiveData());

    // The listener refuses the node list.
    TestListener refusing(folder.Path("refused"), kCompressionLz4, 131072);
    refusing.acceptDirectory = false;
    Converted result = Convert(archive, 1000, false, refusing);
    EXPECT_EQ(result.lastFeed, -1);
    EXPECT_FALSE(result.finished);

    // The header never completes.
    TestListener early(folder.Path("early"), kCompressionLz4, 131072);
    result = Convert(Bytes(archive.begin(), archive.begin() + 20), 20, false, early);
    EXPECT_EQ(result.lastFeed, 1);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(early.prepared, 0);

    // No listener chooses an output.
    ArchiveStorageConverter unheard(nullptr, false);
    unheard.Feed(archive.data(), archive.size());
    EXPECT_FALSE(unheard.Finish(nullptr));
}

// Only the current form and the two older web forms can be converted.
TEST(ArchiveStreamConverter, LegacyArchiveStreamIsRefused)
{
    TempFolder folder;
    const Bytes archive = AssembleLegacyArchive({{RandomBytes(40000), 0}}, {{0, 40000, 0, "CAB-a"}});
    TestListener listener(folder.Path("legacy"), kCompressionLz4, 131072);
    const Converted result = Convert(archive, archive.size(), false, listener);
    EXPECT_EQ(result.lastFeed, -1);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(listener.prepared, 0);
}

// With the block information at the end, only the total size says where it is.
TEST(ArchiveStreamConverter, BlockInfoAtTheEndOfAnUnsizedStreamIsNeverFound)
{
    TempFolder folder;
    FsLayout layout;
    layout.flags = 0xC0;
    layout.zeroTotalSize = true;
    const Bytes archive = AssembleFs({{RandomBytes(40000), 0}}, {{0, 40000, 0, "CAB-a"}}, layout);
    TestListener listener(folder.Path("unsized"), kCompressionLz4, 131072);
    const Converted result = Convert(archive, archive.size(), false, listener);
    EXPECT_EQ(result.lastFeed, 1);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(listener.prepared, 0);
}

TEST(ArchiveStreamConverter, SizesAndProgressFollowTheHeader)
{
    TempFolder folder;
    const Bytes data = LzmaArchiveData();
    const Bytes archive = LzmaArchive(data);
    TestListener listener(folder.Path("sizes"), kCompressionLz4, 131072);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(converter.GetArchiveSize(), 0u);
    EXPECT_EQ(converter.GetRecompressedSizeEstimate(), 0u);
    EXPECT_EQ(converter.GetProgress(), 0.0f);
    EXPECT_EQ(converter.GetDirectory(), nullptr);
    // One receive-buffer block is readable: the header and part of the data.
    ASSERT_GT(archive.size(), 40000u);
    ASSERT_EQ(converter.Feed(archive.data(), 40000), 1);
    EXPECT_EQ(converter.GetArchiveSize(), archive.size());
    EXPECT_GT(converter.GetProgress(), 0.0f);
    EXPECT_LT(converter.GetProgress(), 1.0f);
    EXPECT_FALSE(converter.BeginWriting(folder.Path("second").c_str(), kCompressionLz4, 131072, 5, false));

    ASSERT_EQ(converter.Feed(archive.data() + 40000, archive.size() - 40000), 1);
    ASSERT_TRUE(converter.Finish(nullptr));
    EXPECT_EQ(converter.GetProgress(), 1.0f);
    ASSERT_NE(converter.GetDirectory(), nullptr);
    // Header rule (5 + 11 + 7 + 27), block information, then each node with its path.
    const uint64_t expected = data.size() + 50 + 20 + 10 * 3 + 4 + (21 + 9) + (21 + 14);
    EXPECT_EQ(converter.GetRecompressedSizeEstimate(), expected);
}

TEST(ArchiveStreamConverter, UnwritableCopyTargetIsReported)
{
    TempFolder folder;
    const Bytes archive = AssembleFs({{PatternBytes(1000), 0}}, {{0, 1000, 0, "CAB-a"}});
    const std::string path = folder.Path("missing/folder/out");
    TestListener listener(path, kCompressionNone, 131072);
    LogCapture log;
    const Converted result = Convert(archive, archive.size(), false, listener);
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(log.HasMessage("Unable to open archive file for writing: '" + path + "'"));
}
}

namespace
{
// Far more than the bounded receive buffer holds: the feeder waits for the worker, which frees
// what it has converted.
TEST(ArchiveStreamConverter, LongStreamConvertsOnAThreadThroughTheBoundedBuffer)
{
    TempFolder folder;
    std::vector<TestBlock> blocks;
    Bytes data;
    // Stored blocks keep the buffer's bound small (it grows with the best compression ratio).
    for (uint32_t i = 0; i < 48; ++i)
    {
        const Bytes block = RandomBytes(65536, i + 1);
        data.insert(data.end(), block.begin(), block.end());
        blocks.push_back({block, 0});
    }
    const Bytes archive = AssembleFs(blocks, {{0, data.size(), 4, "CAB-big"}});
    TestListener listener(folder.Path("big"), kCompressionLz4, 131072);
    const Converted result = Convert(archive, 4096, true, listener);
    ASSERT_EQ(result.lastFeed, 0);
    ASSERT_TRUE(result.finished);
    const ReadBack back = ReadArchive(folder.Path("big"));
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.blocks.size(), 24u);
    EXPECT_TRUE(back.data == data);
}
}
