#include <gtest/gtest.h>
#include <string>
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
// A bundle "B" holding one node "B", opened and given the loader's mount prefix "B/".
ArchiveStorageReader* OpenBundle(const std::string& path, const Bytes& data)
{
    ArchiveStorageWriter writer;
    writer.Begin(path.c_str(), false, false);
    writer.BeginBlock(false, kCompressionLz4, 5, 65536);
    writer.AddData(data.data(), data.size());
    writer.AddNode("B", 4, 0, data.size());
    writer.Finish(nullptr);
    ArchiveStorageReader* reader = ArchiveStorageReader::Create(kMemFile);
    EXPECT_EQ(reader->OpenArchive(FileEntry(path.c_str()), 0, true, true), kArchiveReadDone);
    reader->SetMountPrefix("B/");
    return reader;
}

std::string ReadAll(const char* path)
{
    FileAccessor file;
    if (!file.Open(path, kFileRead, 0))
        return "<not opened>";
    std::string text(size_t(file.Size()), '\0');
    uint64_t read = 0;
    file.Read(text.size(), text.data(), read);
    text.resize(size_t(read));
    return text;
}
}

TEST(AssetBundleFileSystem, MountedWhileBundlesAreAdded)
{
    TempFolder folder;
    const Bytes data = PatternBytes(1000, 40);
    ArchiveStorageReader* bundle = OpenBundle(folder.Path("bundle"), data);
    AssetBundleFileSystem& bundles = GetAssetBundleFileSystem();
    EXPECT_FALSE(bundles.IsMounted());

    ASSERT_TRUE(bundles.AddArchive(bundle));
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_EQ(GetFileSystem()->FindHandler("archive:/B/B"), &bundles);
    EXPECT_EQ(ReadAll("archive:/B/B"), ToString(data));
    EXPECT_EQ(FileEntry("archive:/B/B").Size(), data.size());
    EXPECT_EQ(GetFileSystem()->ToAbsolute("archive:/B/B"), "archive:/B/B");
    EXPECT_EQ(ReadAll("archive:/B/missing"), "<not opened>");

    EXPECT_TRUE(bundles.RemoveArchive(bundle));
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_NE(GetFileSystem()->FindHandler("archive:/B/B"), &bundles);

    ASSERT_TRUE(bundles.AddArchive(bundle));
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_TRUE(bundles.RemoveArchive(bundle));
    bundle->CloseFile();
    bundle->Release();
}

TEST(AssetBundleFileSystem, WithoutBundlesArchivePathsNeverReachTheLocalDisk)
{
    // A folder named "archive:" below the current directory: the local disk would open it.
    TempFolder folder;
    folder.Write("archive:/B/B", "from the disk");
    const core::string previous = FileSystem::SetCurrentDirectory(folder.Root().c_str());
    GetAssetBundleFileSystem();

    FileEntry entry("archive:/B/B");
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(ReadAll("archive:/B/B"), "<not opened>");
    EXPECT_FALSE(FileEntry("archive:/new").CreateAsDir());
    EXPECT_EQ(GetFileSystem()->ToAbsolute("archive:/B/B"), "archive:/B/B");
    FileSystem::SetCurrentDirectory(previous.c_str());
}
