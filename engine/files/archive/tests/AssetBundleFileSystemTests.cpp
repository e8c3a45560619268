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

// Entries go to the inner archive file system once there is one, even with no bundle left in it;
// before that to the local disk. Removing answers whether the handler was unmounted.
TEST(AssetBundleFileSystem, AttachesToTheInnerArchivesOrElseTheLocalDisk)
{
    TempFolder folder;
    AssetBundleFileSystem bundles(kMemFile, kAssetBundleRoot);
    FileEntry entry;
    entry.Set("archive:/B/B");
    bundles.AttachEntry(entry);
    EXPECT_EQ(entry.handler, GetFileSystem()->GetLocalFileSystem());

    ArchiveStorageReader* first = OpenBundle(folder.Path("first"), PatternBytes(100, 41));
    ArchiveStorageReader* second = OpenBundle(folder.Path("second"), PatternBytes(100, 42));
    second->SetMountPrefix("C/");
    ASSERT_TRUE(bundles.AddArchive(first));
    ASSERT_TRUE(bundles.AddArchive(second));
    bundles.AttachEntry(entry);
    EXPECT_NE(entry.handler, GetFileSystem()->GetLocalFileSystem());
    EXPECT_NE(entry.handler, &bundles);
    EXPECT_FALSE(bundles.RemoveArchive(first)) << "still mounted for the second bundle";
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_TRUE(bundles.RemoveArchive(second));
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_FALSE(bundles.RemoveArchive(second));

    FileEntry after;
    after.Set("archive:/B/B");
    bundles.AttachEntry(after);
    EXPECT_NE(after.handler, GetFileSystem()->GetLocalFileSystem());
    EXPECT_FALSE(after.Exists());
    for (ArchiveStorageReader* reader : {first, second})
    {
        reader->CloseFile();
        reader->Release();
    }
}
