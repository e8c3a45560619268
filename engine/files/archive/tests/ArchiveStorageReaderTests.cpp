#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
// An opened reader, released at the end.
struct OpenedReader
{
    explicit OpenedReader(const std::string& path, uint64_t offset = 0) : reader(ArchiveStorageReader::Create(kMemFile))
    {
        result = reader->OpenArchive(FileEntry(path.c_str()), offset, true, true);
    }
    ~OpenedReader()
    {
        if (result == kArchiveReadDone)
            reader->CloseFile();
        reader->Release();
    }
    ArchiveStorageReader* operator->() const { return reader; }

    Bytes Read(uint64_t offset, uint64_t size, bool& ok) const
    {
        Bytes out(static_cast<size_t>(size));
        uint64_t read = 0;
        ok = reader->ReadData(offset, size, out.data(), read);
        out.resize(size_t(read));
        return out;
    }
    Bytes Read(uint64_t offset, uint64_t size) const
    {
        bool ok = false;
        Bytes out = Read(offset, size, ok);
        EXPECT_TRUE(ok);
        return out;
    }

    ArchiveStorageReader* reader;
    int result;
};

Bytes Slice(const Bytes& bytes, size_t offset, size_t size)
{
    return Bytes(bytes.begin() + long(offset), bytes.begin() + long(offset + size));
}

// An archive of LZ4 blocks written by the writer.
void WriteLz4Archive(const std::string& path, const Bytes& data, uint32_t blockSize)
{
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, blockSize));
    ASSERT_TRUE(writer.AddData(data.data(), data.size()));
    ASSERT_TRUE(writer.AddNode("data", 0, 0, data.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
}

void WriteBytes(TempFolder& folder, const std::string& name, const Bytes& bytes)
{
    folder.Write(name, ToString(bytes));
}

uint32_t BigEndianAt(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The local disk below one folder; a read that covers the gate position waits until released.
class GatedDisk : public LocalFileSystemLinux
{
public:
    GatedDisk(std::string root, uint64_t gate) : m_Root(std::move(root)), m_Gate(gate), m_Release(m_ReleasePromise.get_future().share()) {}

    bool IsHandled(const char* path) override { return std::string_view(path).starts_with(m_Root); }
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        if (offset <= m_Gate && m_Gate < offset + size)
        {
            if (m_GatedReads.fetch_add(1) == 0)
                m_Entered.set_value();
            m_Release.wait();
        }
        return LocalFileSystemLinux::ReadAt(entry, offset, size, buffer, bytesRead);
    }

    std::future<void> Entered() { return m_Entered.get_future(); }
    void Release() { m_ReleasePromise.set_value(); }
    int GatedReads() const { return m_GatedReads.load(); }

private:
    std::string m_Root;
    uint64_t m_Gate;
    std::promise<void> m_Entered;
    std::promise<void> m_ReleasePromise;
    std::shared_future<void> m_Release;
    std::atomic<int> m_GatedReads{0};
};
}

TEST(ArchiveStorageReader, ReadsExactRangesAcrossBlocks)
{
    TempFolder folder;
    const Bytes data = PatternBytes(10000, 2);
    WriteLz4Archive(folder.Path("a.reder3d"), data, 1000);
    OpenedReader reader(folder.Path("a.reder3d"));
    ASSERT_EQ(reader.result, kArchiveReadDone);
    ASSERT_EQ(reader->GetBlocks().size(), 10u);

    const struct { uint64_t offset, size; } ranges[] = {
        {500, 1000},   // middle of one block to the middle of the next
        {1000, 1000},  // exactly one block
        {999, 3002},   // last byte of a block through the first of another
        {0, 10000},    // everything
        {9990, 100},   // past the end: cut
        {4321, 0},
    };
    for (const auto& range : ranges)
    {
        const uint64_t expected = std::min<uint64_t>(range.size, data.size() - range.offset);
        EXPECT_EQ(reader.Read(range.offset, range.size), Slice(data, range.offset, expected)) << range.offset << "+" << range.size;
    }
    bool ok = true;
    reader.Read(data.size(), 1, ok);
    EXPECT_FALSE(ok);
}

TEST(ArchiveStorageReader, CorruptBlockFailsTheReadAndStaysOutOfTheCache)
{
    TempFolder folder;
    const Bytes data = PatternBytes(3000, 4);
    WriteLz4Archive(folder.Path("a.reder3d"), data, 1000);
    Bytes bytes;
    {
        OpenedReader intact(folder.Path("a.reder3d"));
        const uint64_t start = GetArchiveDataOffset(intact->GetHeader()) + intact->GetStoredOffsets()[1];
        const std::string text = folder.Read("a.reder3d");
        bytes.assign(text.begin(), text.end());
        std::fill(bytes.begin() + long(start), bytes.begin() + long(start + intact->GetBlocks()[1].compressedSize), 0xFF);
    }
    WriteBytes(folder, "a.reder3d", bytes);

    OpenedReader reader(folder.Path("a.reder3d"));
    bool ok = true;
    reader.Read(1100, 10, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reader->GetCachedBlockUsers(1), -1);
    reader.Read(1000, 1000, ok);   // whole block, straight into the buffer
    EXPECT_FALSE(ok);
    EXPECT_EQ(reader.Read(2100, 10), Slice(data, 2100, 10));
    EXPECT_EQ(reader.Read(100, 10), Slice(data, 100, 10));
}

TEST(ArchiveStorageReader, SecondReaderOfABlockWaitsForTheFirstDecode)
{
    TempFolder folder;
    const Bytes data = PatternBytes(3 * 65536, 6);
    WriteLz4Archive(folder.Path("a.reder3d"), data, 65536);
    uint64_t gate = 0;
    {
        OpenedReader probe(folder.Path("a.reder3d"));
        gate = GetArchiveDataOffset(probe->GetHeader()) + probe->GetStoredOffsets()[1];
    }
    GatedDisk disk(folder.Root(), gate);
    ASSERT_TRUE(GetFileSystem()->Mount(&disk));
    {
        OpenedReader reader(folder.Path("a.reder3d"));
        ASSERT_EQ(reader.result, kArchiveReadDone);
        std::future<void> entered = disk.Entered();
        Bytes first, second;
        std::thread a([&] { first = reader.Read(65536 + 10, 100); });
        entered.wait();
        std::thread b([&] { second = reader.Read(65536 + 500, 100); });
        while (reader->GetCachedBlockUsers(1) != 2)
            std::this_thread::yield();
        disk.Release();
        a.join();
        b.join();
        EXPECT_EQ(first, Slice(data, 65536 + 10, 100));
        EXPECT_EQ(second, Slice(data, 65536 + 500, 100));
        EXPECT_EQ(disk.GatedReads(), 1);
    }
    GetFileSystem()->Unmount(&disk);
}

TEST(ArchiveStorageReader, CompressedBlockInformationOnTheStackAndOnTheHeap)
{
    TempFolder folder;
    const Bytes data = PatternBytes(500, 8);
    const Bytes noise = RandomBytes(4000, 8);
    for (uint32_t target : {1999u, 2000u})
    {
        // A node path of random letters sized so that the LZ4 record stores exactly target bytes.
        Bytes archive;
        for (size_t length = 1800; length < 2100 && archive.empty(); ++length)
        {
            std::string path;
            for (size_t i = 0; i < length; ++i)
                path += char('a' + noise[i] % 26);
            FsLayout layout;
            layout.blockInfoType = kCompressionLz4;
            Bytes candidate = AssembleFs({{data, 2}}, {{0, data.size(), 0, path}}, layout);
            if (BigEndianAt(candidate, 38) == target)
                archive = candidate;
        }
        ASSERT_FALSE(archive.empty()) << target;
        WriteBytes(folder, "b.reder3d", archive);
        OpenedReader reader(folder.Path("b.reder3d"));
        ASSERT_EQ(reader.result, kArchiveReadDone) << target;
        EXPECT_TRUE(reader->IsDirectoryRead());
        EXPECT_EQ(reader->GetHeader().blockInfoCompressedSize, target);
        EXPECT_EQ(reader.Read(0, data.size()), data);
    }
}

// A stored block-information record is read whole: one that decodes to another size cannot be
// mended by more bytes, so the archive is invalid and the reader says so.
TEST(ArchiveStorageReader, BlockInformationThatDecodesToAnotherSizeIsInvalid)
{
    TempFolder folder;
    const Bytes data = PatternBytes(500, 8);
    FsLayout layout;
    layout.blockInfoType = kCompressionLz4;
    Bytes archive = AssembleFs({{data, 2}}, {{0, data.size(), 0, "CAB-1"}}, layout);
    archive[45] = uint8_t(archive[45] + 1);   // the low byte of the uncompressed size
    WriteBytes(folder, "w.reder3d", archive);
    LogCapture log;
    OpenedReader reader(folder.Path("w.reder3d"));
    EXPECT_EQ(reader.result, kArchiveReadInvalid);
    EXPECT_TRUE(log.HasMessage("Unable to read header from archive file: " + folder.Path("w.reder3d")));
}

TEST(ArchiveStorageReader, WebSignatureWithFormat6IsTheCurrentFormat)
{
    TempFolder folder;
    const Bytes data = PatternBytes(5000, 10);
    FsLayout layout;
    layout.signature = "RederWeb";
    layout.flags = 0x40 | 0x100;
    layout.blockInfoType = kCompressionLzma;
    WriteBytes(folder, "w.reder3d", AssembleFs({{data, 1}}, {{0, data.size(), 4, "CAB-1"}}, layout));
    OpenedReader reader(folder.Path("w.reder3d"));
    ASSERT_EQ(reader.result, kArchiveReadDone);
    EXPECT_EQ(reader->GetHeader().signature, "RederFS");
    ASSERT_EQ(reader->GetNodes().size(), 1u);
    EXPECT_EQ(reader->GetNodes()[0].path, "CAB-1");
    EXPECT_EQ(reader.Read(100, 4000), Slice(data, 100, 4000));
}

TEST(ArchiveStorageReader, OlderWebArchiveSkipsTheLzmaSizeField)
{
    TempFolder folder;
    const Bytes content = PatternBytes(300000, 12);
    std::vector<TestNode> nodes = {{0, 100000, 0, "first.assets"}, {100000, 200000, 0, "second.resource"}};
    const size_t directorySize = LegacyDirectory(nodes).size();
    for (TestNode& node : nodes)
        node.offset += directorySize;
    Bytes stream = LegacyDirectory(nodes);
    stream.insert(stream.end(), content.begin(), content.end());
    const Bytes archive = AssembleWeb("RederWeb", 3, stream);
    WriteBytes(folder, "old.reder3d", archive);

    OpenedReader reader(folder.Path("old.reder3d"));
    ASSERT_EQ(reader.result, kArchiveReadDone);
    EXPECT_EQ(reader->GetHeader().signature, "RederWeb");
    ASSERT_EQ(reader->GetBlocks().size(), 1u);
    EXPECT_EQ(reader->GetBlocks()[0].flags, 0x41);   // streamed LZMA
    EXPECT_EQ(reader->GetBlocks()[0].compressedSize, LzmaSizedStream(stream).size() - 8);
    EXPECT_TRUE(reader->HasCompressedStreamedBlocks());
    EXPECT_FALSE(reader->IsDirectoryRead());

    ASSERT_TRUE(reader->ReadDirectory());
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    EXPECT_EQ(reader->GetNodes()[0].flags, kArchiveNodeSerializedFile);
    EXPECT_EQ(reader->GetNodes()[1].flags, 0u);
    // Forwards across chunks, then backwards (the stream starts over).
    const uint64_t base = directorySize;
    EXPECT_EQ(reader.Read(base + 200000, 70000), Slice(content, 200000, 70000));
    EXPECT_EQ(reader.Read(base + 10, 100), Slice(content, 10, 100));
    EXPECT_EQ(reader.Read(0, stream.size()), stream);
}

TEST(ArchiveStorageReader, OlderRawAndLegacyArchivesReadTheirNodes)
{
    TempFolder folder;
    const Bytes content = PatternBytes(6000, 14);
    const std::vector<TestNode> names = {
        {0, 1000, 0, "noextension"}, {1000, 1000, 0, "level0.assets"}, {2000, 1000, 0, "x.sharedAssets"},
        {3000, 1000, 0, "x.ASSETS"}, {4000, 1000, 0, "x.resS"}, {5000, 1000, 0, "dir.v/file"},
    };
    const uint32_t expectedFlags[] = {4, 4, 4, 0, 0, 4};
    std::vector<TestNode> nodes = names;
    const size_t directorySize = LegacyDirectory(nodes).size();
    for (TestNode& node : nodes)
        node.offset += directorySize;
    Bytes stream = LegacyDirectory(nodes);
    stream.insert(stream.end(), content.begin(), content.end());
    WriteBytes(folder, "raw.reder3d", AssembleWeb("RederRaw", 3, stream));
    {
        OpenedReader reader(folder.Path("raw.reder3d"));
        ASSERT_EQ(reader.result, kArchiveReadDone);
        ASSERT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(reader->GetNodes().size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(reader->GetNodes()[i].flags, expectedFlags[i]) << names[i].path;
        EXPECT_EQ(reader.Read(nodes[4].offset, 1000), Slice(content, 4000, 1000));
    }

    WriteBytes(folder, "legacy.reder3d", AssembleLegacyArchive({{Slice(content, 0, 2000), 2}, {Slice(content, 2000, 3000), 1}, {Slice(content, 5000, 1000), 0}}, names));
    OpenedReader legacy(folder.Path("legacy.reder3d"));
    ASSERT_EQ(legacy.result, kArchiveReadDone);
    ASSERT_TRUE(legacy->IsDirectoryRead());
    EXPECT_EQ(legacy->GetNodes()[5].path, "dir.v/file");
    ASSERT_EQ(legacy->GetBlocks().size(), 3u);
    EXPECT_EQ(legacy.Read(1500, 4000), Slice(content, 1500, 4000));
}

// A legacy archive of a few dozen bytes whose tables claim 4 GiB and two billion nodes or blocks
// fails at once: counts are bounded by the bytes the file holds, and reading stops at the first
// read that fails.
TEST(ArchiveStorageReader, LegacyCountsAreBoundedByTheBytesPresent)
{
    TempFolder folder;
    FieldBytes body;
    body.U32(5).String("4.x.x").String("2018.4.36f1").Append(Bytes(16, 0)).U32(0).U32(0);
    body.U32(uint32_t(body.bytes.size()) + 4);
    const struct
    {
        uint32_t nodes;
        uint32_t blocks;
    } cases[] = {{0x7FFFFFFFu, 0}, {0, 0x7FFFFFFFu}};
    for (const auto& c : cases)
    {
        FieldBytes file;
        file.String("RederArchive").U64(13 + 8).Append(body.bytes).U32(0xFFFFFFFFu).U32(c.nodes).U32(c.blocks).U64(0);
        WriteBytes(folder, "claims.reder3d", file.bytes);
        OpenedReader reader(folder.Path("claims.reder3d"));
        EXPECT_NE(reader.result, kArchiveReadDone) << c.nodes << " nodes, " << c.blocks << " blocks";
    }
}

TEST(ArchiveStorageReader, UnsupportedBlockTypesFailTheirReads)
{
    TempFolder folder;
    const Bytes data = PatternBytes(2000, 16);
    for (int type : {4, 7})
    {
        WriteBytes(folder, "t.reder3d", AssembleFs({{Slice(data, 0, 1000), 0}, {Slice(data, 1000, 1000), type}}, {}));
        OpenedReader reader(folder.Path("t.reder3d"));
        ASSERT_EQ(reader.result, kArchiveReadDone);
        LogCapture capture;
        bool ok = true;
        reader.Read(1500, 10, ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(capture.HasMessage("Decompressing this format (" + std::to_string(type) + ") is not supported on this platform.")) << type;
        EXPECT_EQ(reader.Read(10, 10), Slice(data, 10, 10));
    }
}

TEST(ArchiveStorageReader, StreamedLzmaBlockThatDoesNotEndAtItsSizeFailsItsRead)
{
    TempFolder folder;
    const Bytes data = PatternBytes(3000, 17);
    Bytes longer = data;
    longer.insert(longer.end(), data.begin(), data.begin() + 300);
    const Bytes whole = LzmaBlock(data);
    const struct
    {
        const char* name;
        Bytes stored;
        bool reads;
    } cases[] = {
        {"whole", whole, true},
        {"cut short", Bytes(whole.begin(), whole.end() - 40), false},
        {"longer than its size", LzmaBlockWithoutEndMark(longer), false},
    };
    for (const auto& c : cases)
    {
        TestBlock streamed{data, kCompressionLzma, true};
        streamed.stored = c.stored;
        WriteBytes(folder, "s.reder3d", AssembleFs({streamed}, {}));
        OpenedReader reader(folder.Path("s.reder3d"));
        ASSERT_EQ(reader.result, kArchiveReadDone) << c.name;
        bool ok = !c.reads;
        const Bytes read = reader.Read(0, data.size(), ok);   // the whole block at once
        EXPECT_EQ(ok, c.reads) << c.name;
        reader.Read(2900, 50, ok);   // through a cached stream chunk
        EXPECT_EQ(ok, c.reads) << c.name;
        if (c.reads)
        {
            EXPECT_EQ(read, data);
        }
    }
}

TEST(ArchiveStorageReader, BlocksAreTakenByTheirSizes)
{
    TempFolder folder;
    const Bytes data = PatternBytes(2000, 18);
    // Stored size equal to the block size: stored, whatever the type says. An empty block in
    // between holds nothing.
    const TestBlock raw{Slice(data, 0, 1000), kCompressionLz4, false, true};
    WriteBytes(folder, "s.reder3d", AssembleFs({raw, {{}, kCompressionLz4}, {Slice(data, 1000, 1000), kCompressionLz4}}, {}));
    OpenedReader reader(folder.Path("s.reder3d"));
    EXPECT_EQ(reader.Read(10, 500), Slice(data, 10, 500));
    EXPECT_EQ(reader.Read(0, 2000), data);
    EXPECT_EQ(reader.Read(900, 200), Slice(data, 900, 200));
}

TEST(ArchiveStorageReader, ArchiveInsideALargerFileAndNodeListInTheData)
{
    TempFolder folder;
    const Bytes content = PatternBytes(3000, 20);
    const std::vector<TestNode> nodes = {{0, 0, 1, "folder"}, {0, 3000, 0, "folder/file"}};
    // Without header flag 0x40 the node list opens the data stream, here spread over blocks.
    Bytes stream = Directory(nodes);
    const size_t directorySize = stream.size();
    stream.insert(stream.end(), content.begin(), content.end());
    std::vector<TestBlock> blocks;
    for (size_t at = 0; at < stream.size(); at += 16)
        blocks.push_back({Slice(stream, at, std::min<size_t>(16, stream.size() - at)), 2});
    FsLayout layout;
    layout.flags = 0;
    Bytes file = RandomBytes(100, 20);
    const Bytes archive = AssembleFs(blocks, nodes, layout);
    file.insert(file.end(), archive.begin(), archive.end());
    WriteBytes(folder, "big.bin", file);

    OpenedReader reader(folder.Path("big.bin"), 100);
    ASSERT_EQ(reader.result, kArchiveReadDone);
    EXPECT_FALSE(reader->IsDirectoryRead());
    reader.Read(0, 20);
    EXPECT_FALSE(reader->IsDirectoryRead());
    reader.Read(40, 10);   // not contiguous with what was seen: ignored
    EXPECT_FALSE(reader->IsDirectoryRead());
    reader.Read(20, directorySize);
    ASSERT_TRUE(reader->IsDirectoryRead());
    ASSERT_EQ(reader->GetNodes().size(), 2u);
    EXPECT_EQ(reader->GetNodes()[1].path, "folder/file");
    EXPECT_EQ(reader.Read(directorySize + 1000, 100), Slice(content, 1000, 100));
}

TEST(ArchiveStorageReader, ClosingTheLastUserEmptiesTheCacheAndReopening)
{
    TempFolder folder;
    const Bytes data = PatternBytes(4000, 22);
    WriteLz4Archive(folder.Path("a.reder3d"), data, 1000);
    OpenedReader reader(folder.Path("a.reder3d"));
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(reader.Read(1200, 10), Slice(data, 1200, 10));
        EXPECT_EQ(reader->GetCachedBlockUsers(1), 0);
        reader->CloseFile();
        EXPECT_EQ(reader->GetCachedBlockUsers(1), -1);
        ASSERT_TRUE(reader->OpenFile(true));
    }
}

TEST(ArchiveStorageReader, RefusesArchivesItCannotPlaceOrThatOverstateTheirCounts)
{
    TempFolder folder;
    const Bytes data = PatternBytes(1000, 24);
    const Bytes good = AssembleFs({{data, 0}}, {{0, 1000, 0, "n"}});
    const size_t record = 50;   // header length of the assembled layout
    auto patched = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
        return bytes;
    };
    FsLayout atEnd;
    atEnd.flags = 0xC0;
    atEnd.zeroTotalSize = true;
    const Bytes cases[] = {
        AssembleFs({{data, 0}}, {}, atEnd),      // block information at the end of an unknown size
        patched(record + 16, 0xFFFFFFFF),        // block count
        patched(record + 30, 0x7FFFFFFF),        // node count
        patched(record + 20, 0x10000000),        // a block of 256 MiB, not streamed
        patched(8, 7),                           // format version
        Bytes{'R', 'e', 'd', 'e', 'r', 'X', 0, 0, 0, 0},
    };
    for (const Bytes& bytes : cases)
    {
        WriteBytes(folder, "bad.reder3d", bytes);
        LogCapture capture;
        OpenedReader reader(folder.Path("bad.reder3d"));
        EXPECT_EQ(reader.result, kArchiveReadInvalid);
        EXPECT_TRUE(capture.HasMessage("Unable to read header from archive file: " + folder.Path("bad.reder3d")));
    }

    // An older web header whose streaming level lies past its level count is short, not invalid.
    WriteBytes(folder, "levels.reder3d", AssembleWeb("RederRaw", 3, data, 2));
    LogCapture capture;
    OpenedReader levels(folder.Path("levels.reder3d"));
    EXPECT_EQ(levels.result, kArchiveReadShort);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(ArchiveStorageReader, ThreadsReadingAtOnceGetTheirOwnBytes)
{
    // Blocks shared between threads, and one LZMA stream that each reader decodes on its own.
    TempFolder folder;
    const Bytes data = PatternBytes(200000, 26);
    WriteLz4Archive(folder.Path("blocks.reder3d"), data, 8192);
    WriteBytes(folder, "stream.reder3d", AssembleWeb("RederWeb", 3, data));
    for (const char* name : {"blocks.reder3d", "stream.reder3d"})
    {
        OpenedReader reader(folder.Path(name));
        ASSERT_EQ(reader.result, kArchiveReadDone);
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (uint32_t t = 0; t < 4; ++t)
        {
            threads.emplace_back([&, t] {
                uint32_t state = t * 7919 + 1;
                for (int i = 0; i < 40; ++i)
                {
                    state = state * 1664525u + 1013904223u;
                    const uint64_t offset = state % (data.size() - 5000);
                    const uint64_t size = 1 + (state >> 8) % 4000;
                    if (reader.Read(offset, size) != Slice(data, offset, size))
                        ++mismatches;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(mismatches.load(), 0) << name;
    }
}
