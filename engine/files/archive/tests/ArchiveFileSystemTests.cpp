#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFileSystem.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
struct NamedData
{
    std::string path;
    uint32_t flags;
    Bytes data;
};

// Files back to back in one archive of LZ4 blocks (stored where LZ4 cannot shrink them).
void WriteArchive(const std::string& path, const std::vector<NamedData>& files)
{
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 4096));
    uint64_t offset = 0;
    for (const NamedData& file : files)
    {
        ASSERT_TRUE(writer.AddData(file.data.data(), file.data.size()));
        ASSERT_TRUE(writer.AddNode(file.path.c_str(), file.flags, offset, file.data.size()));
        offset += file.data.size();
    }
    ASSERT_TRUE(writer.Finish(nullptr));
}

std::string ReadAll(const std::string& path)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileRead, 0))
        return "<not opened>";
    std::string text(size_t(file.Size()), '\0');
    uint64_t read = 0;
    file.Read(text.size(), text.data(), read);
    text.resize(size_t(read));
    return text;
}

// An archive file system rooted at a temporary folder, mounted for the test; the archives
// themselves lie in another folder (the root claims every path below it).
class ArchiveFileSystemTest : public testing::Test
{
protected:
    ArchiveFileSystemTest() : m_FileSystem(kMemFile, (m_Folder.Root() + "/").c_str())
    {
        GetFileSystem()->Mount(&m_FileSystem);
    }
    ~ArchiveFileSystemTest() override { GetFileSystem()->Unmount(&m_FileSystem); }

    std::string Path(const std::string& relative) const { return m_Folder.Path(relative); }
    std::string ArchivePath(const std::string& name) const { return m_Archives.Path(name); }

    TempFolder m_Folder;
    TempFolder m_Archives;
    ArchiveFileSystem m_FileSystem;
};

const std::vector<NamedData>& SampleFiles()
{
    static const std::vector<NamedData> files = {
        {"globalgamemanagers", 4, PatternBytes(5000, 1)},
        {"level0", 4, PatternBytes(3000, 2)},
        {"folder", kArchiveNodeDirectory, {}},
        {"folder/inner.txt", 0, PatternBytes(100, 3)},
        {"folder/deeper/leaf", 0, PatternBytes(10, 4)},
        {".hidden", 0, PatternBytes(10, 5)},
        {"CVS", 0, PatternBytes(10, 6)},
    };
    return files;
}

std::set<std::string> Listed(ArchiveFileSystem& fileSystem, const std::string& path, bool recursive, uint32_t flags)
{
    FileEntryInfoList list;
    uint64_t total = 0;
    std::set<std::string> paths;
    if (!fileSystem.Enumerate(path.c_str(), list, recursive, total, flags))
        paths.insert("<refused>");
    for (size_t i = 0; i < list.size(); ++i)
        paths.insert(list[i].path);
    return paths;
}

TEST_F(ArchiveFileSystemTest, ServesNodesBelowTheRootBehindOneSeparator)
{
    WriteArchive(ArchivePath("data.reder3d"), SampleFiles());
    ASSERT_TRUE(m_FileSystem.MountArchive(ArchivePath("data.reder3d").c_str(), nullptr));

    EXPECT_EQ(ReadAll(Path("globalgamemanagers")), ToString(SampleFiles()[0].data));
    EXPECT_EQ(ReadAll(Path("folder/inner.txt")), ToString(SampleFiles()[3].data));
    FileEntry doubled(Path("/globalgamemanagers").c_str());
    EXPECT_FALSE(doubled.Exists());
    EXPECT_EQ(ReadAll(Path("/globalgamemanagers")), "<not opened>");

    FileEntry level(Path("level0").c_str());
    EXPECT_EQ(level.handler, &m_FileSystem);
    EXPECT_EQ(level.Size(), 3000u);
    EXPECT_FALSE(level.IsDirectory());
    EXPECT_TRUE(FileEntry(Path("folder").c_str()).IsDirectory());

    FileAccessor file;
    EXPECT_FALSE(file.Open(Path("level0").c_str(), kFileWrite, 0));
    // The same path again is refused; the first mount keeps working.
    EXPECT_FALSE(m_FileSystem.MountArchive(ArchivePath("data.reder3d").c_str(), nullptr));
    EXPECT_EQ(ReadAll(Path("level0")), ToString(SampleFiles()[1].data));
}

TEST_F(ArchiveFileSystemTest, OpenFileStaysInsideItsNode)
{
    WriteArchive(ArchivePath("data.reder3d"), SampleFiles());
    ASSERT_TRUE(m_FileSystem.MountArchive(ArchivePath("data.reder3d").c_str(), nullptr));
    const Bytes& data = SampleFiles()[0].data;

    FileAccessor file;
    ASSERT_TRUE(file.Open(Path("globalgamemanagers").c_str(), kFileRead, 0));
    char buffer[64];
    uint64_t read = 0;
    ASSERT_TRUE(file.Seek(1, kSeekEnd));
    EXPECT_EQ(file.Position(), data.size() - 1);
    EXPECT_TRUE(file.Read(sizeof(buffer), buffer, read));
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(uint8_t(buffer[0]), data.back());
    EXPECT_FALSE(file.Seek(int64_t(data.size()), kSeekBegin));
    EXPECT_FALSE(file.ReadAt(data.size() + 1, 10, buffer, read));
    EXPECT_EQ(read, 0u);
    // At the end of a node that another node follows: nothing read, no failure.
    read = 99;
    EXPECT_TRUE(file.ReadAt(data.size(), 10, buffer, read));
    EXPECT_EQ(read, 0u);
    // Near the end: only this node's bytes, never the next node's.
    EXPECT_TRUE(file.ReadAt(data.size() - 10, sizeof(buffer), buffer, read));
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(std::string(buffer, 10), ToString(Bytes(data.end() - 10, data.end())));
}

TEST_F(ArchiveFileSystemTest, LaterArchiveHidesAFileAndRemovingItBringsTheEarlierBack)
{
    WriteArchive(ArchivePath("a.reder3d"), {{"shared", 0, PatternBytes(100, 10)}, {"onlyA", 0, PatternBytes(10, 11)}});
    WriteArchive(ArchivePath("b.reder3d"), {{"shared", 0, PatternBytes(200, 12)}, {"onlyB", 0, PatternBytes(10, 13)}});
    ArchiveStorageReader* a = ArchiveStorageReader::Create(kMemFile);
    ArchiveStorageReader* b = ArchiveStorageReader::Create(kMemFile);
    ASSERT_EQ(a->OpenArchive(FileEntry(ArchivePath("a.reder3d").c_str()), 0, true, true), kArchiveReadDone);
    ASSERT_EQ(b->OpenArchive(FileEntry(ArchivePath("b.reder3d").c_str()), 0, true, true), kArchiveReadDone);

    ASSERT_TRUE(m_FileSystem.AddArchive(a));
    ASSERT_TRUE(m_FileSystem.AddArchive(b));
    EXPECT_FALSE(m_FileSystem.AddArchive(b));
    EXPECT_EQ(FileEntry(Path("shared").c_str()).Size(), 200u);

    // Removing the earlier archive leaves the later one's files alone.
    EXPECT_TRUE(m_FileSystem.RemoveArchive(a));
    EXPECT_EQ(FileEntry(Path("shared").c_str()).Size(), 200u);
    EXPECT_TRUE(FileEntry(Path("onlyB").c_str()).Exists());
    EXPECT_FALSE(FileEntry(Path("onlyA").c_str()).Exists());

    // Removing the later one shows the earlier one's file again.
    ASSERT_TRUE(m_FileSystem.AddArchive(a));
    EXPECT_EQ(FileEntry(Path("shared").c_str()).Size(), 100u);
    EXPECT_TRUE(m_FileSystem.RemoveArchive(a));
    EXPECT_EQ(ReadAll(Path("shared")), ToString(PatternBytes(200, 12)));
    EXPECT_TRUE(m_FileSystem.RemoveArchive(b));
    EXPECT_FALSE(m_FileSystem.HasArchives());
    EXPECT_FALSE(FileEntry(Path("shared").c_str()).Exists());

    for (ArchiveStorageReader* reader : {a, b})
    {
        reader->CloseFile();
        reader->Release();
    }
}

TEST_F(ArchiveFileSystemTest, OpenFailsWhenTheArchiveFileIsGone)
{
    WriteArchive(ArchivePath("data.reder3d"), SampleFiles());
    ASSERT_TRUE(m_FileSystem.MountArchive(ArchivePath("data.reder3d").c_str(), nullptr));
    ASSERT_EQ(std::rename(ArchivePath("data.reder3d").c_str(), ArchivePath("moved.reder3d").c_str()), 0);

    LogCapture capture;
    FileAccessor file;
    EXPECT_FALSE(file.Open(Path("level0").c_str(), kFileRead, 0));
    EXPECT_EQ(file.GetEntry().error, kFileErrorOther);
    EXPECT_TRUE(capture.HasMessage("Unable to open archive file: " + ArchivePath("data.reder3d")));

    // Back in place, the same archive opens again.
    ASSERT_EQ(std::rename(ArchivePath("moved.reder3d").c_str(), ArchivePath("data.reder3d").c_str()), 0);
    EXPECT_EQ(ReadAll(Path("level0")), ToString(SampleFiles()[1].data));
}

TEST_F(ArchiveFileSystemTest, EnumeratesChildrenWithFilters)
{
    WriteArchive(ArchivePath("data.reder3d"), SampleFiles());
    ASSERT_TRUE(m_FileSystem.MountArchive(ArchivePath("data.reder3d").c_str(), nullptr));

    using Set = std::set<std::string>;
    EXPECT_EQ(Listed(m_FileSystem, "", false, 0), (Set{".hidden", "CVS", "folder", "globalgamemanagers", "level0"}));
    EXPECT_EQ(Listed(m_FileSystem, "", false, kListSkipSpecialNames), (Set{"folder", "globalgamemanagers", "level0"}));
    EXPECT_EQ(Listed(m_FileSystem, "", false, kListSkipFiles), (Set{"folder"}));
    EXPECT_EQ(Listed(m_FileSystem, "folder/", false, 0), (Set{"folder/inner.txt"}));
    EXPECT_EQ(Listed(m_FileSystem, "folder", true, 0), (Set{"folder/inner.txt", "folder/deeper/leaf"}));
    // Absolute paths are reported below the archive's own folder.
    EXPECT_EQ(Listed(m_FileSystem, Path("folder"), false, 0), (Set{ArchivePath("folder/inner.txt")}));
    EXPECT_EQ(Listed(m_FileSystem, "folder/deeper", false, 0), (Set{"<refused>"}));   // no directory node
}

TEST_F(ArchiveFileSystemTest, LocatesFilesKeptInStoredBlocks)
{
    // A mounted archive's folder is claimed by the file system, so each archive has its own.
    TempFolder packedFolder;
    const Bytes noise = RandomBytes(6000, 30);
    WriteArchive(ArchivePath("stored.reder3d"), {{"noise", 0, noise}});
    WriteArchive(packedFolder.Path("packed.reder3d"), {{"text", 0, PatternBytes(6000, 31)}});
    ASSERT_TRUE(m_FileSystem.MountArchive(ArchivePath("stored.reder3d").c_str(), nullptr));
    ASSERT_TRUE(m_FileSystem.MountArchive(packedFolder.Path("packed.reder3d").c_str(), nullptr));

    core::string file;
    uint64_t offset = 0;
    uint64_t size = 0;
    ASSERT_TRUE(FileEntry(Path("noise").c_str()).Locate(file, offset, size));
    EXPECT_EQ(std::string(file.c_str()), ArchivePath("stored.reder3d"));
    EXPECT_EQ(size, noise.size());
    EXPECT_EQ(m_Archives.Read("stored.reder3d").substr(size_t(offset), size_t(size)), ToString(noise));
    EXPECT_FALSE(FileEntry(Path("text").c_str()).Locate(file, offset, size));
}
} // namespace
