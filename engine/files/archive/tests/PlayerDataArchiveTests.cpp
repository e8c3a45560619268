#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/HandlerChain.h"
#include "engine/files/LocalFileSystemHandler.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/files/tests/TempFolder.h"

using namespace archive_test;

namespace
{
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

void WriteDataArchive(const std::string& path, const Bytes& managers)
{
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), false, false));
    ASSERT_TRUE(writer.BeginBlock(false, kCompressionLz4, 5, 131072));
    ASSERT_TRUE(writer.AddData(managers.data(), managers.size()));
    ASSERT_TRUE(writer.AddNode("globalgamemanagers", kArchiveNodeSerializedFile, 0, managers.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
}

// Each test installs into a file system of its own, which takes the archive handler along when it
// is destroyed.
class PlayerDataArchive : public testing::Test
{
protected:
    void SetUp() override
    {
        DestroyFileSystem();
        CreateFileSystem();
    }
    void TearDown() override
    {
        DestroyFileSystem();
        CreateFileSystem();
    }
};

TEST_F(PlayerDataArchive, ServesTheDataFolderBeforeTheLocalDisk)
{
    TempFolder data;
    const Bytes managers = PatternBytes(20000, 50);
    WriteDataArchive(data.Path("data.reder3d"), managers);
    data.Write("boot.config", "on the disk");

    LogCapture capture;
    ASSERT_TRUE(GetFileSystem()->InstallPlayerDataArchive(data.Root().c_str(), data.Path("data.reder3d").c_str()));
    EXPECT_EQ(capture.ConsoleText(), "Loading player data from " + data.Path("data.reder3d") + "\n");

    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), ToString(managers));
    EXPECT_EQ(ReadAll(data.Root() + "//globalgamemanagers"), "<not opened>");
    EXPECT_FALSE(FileEntry((data.Root() + "//globalgamemanagers").c_str()).Exists());
    EXPECT_EQ(ReadAll(data.Path("boot.config")), "on the disk");
    // The chain is the default handler: it answers for the data folder and for every other path
    // no mounted handler claims.
    FileEntry managersEntry(data.Path("globalgamemanagers").c_str());
    EXPECT_STREQ(managersEntry.handler->Name(), "Chain");
    EXPECT_EQ(GetFileSystem()->FindHandler("/elsewhere/file"), managersEntry.handler);
}

// Destroying the file system destroys the archive handler with it: a new one serves the loose
// files again.
TEST_F(PlayerDataArchive, GoesWithTheFileSystem)
{
    TempFolder data;
    WriteDataArchive(data.Path("data.reder3d"), PatternBytes(100, 51));
    data.Write("globalgamemanagers", "loose file");
    LogCapture capture;
    ASSERT_TRUE(GetFileSystem()->InstallPlayerDataArchive(data.Root().c_str(), data.Path("data.reder3d").c_str()));
    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), ToString(PatternBytes(100, 51)));
    DestroyFileSystem();
    CreateFileSystem();
    EXPECT_EQ(GetFileSystem()->FindHandler(data.Path("globalgamemanagers").c_str()), GetFileSystem()->GetLocalFileSystem());
    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), "loose file");
}

TEST_F(PlayerDataArchive, CorruptArchiveLeavesTheLocalDiskServing)
{
    TempFolder data;
    data.Write("data.reder3d", "RederFS\0 not an archive");
    data.Write("globalgamemanagers", "loose file");

    LogCapture capture;
    EXPECT_FALSE(GetFileSystem()->InstallPlayerDataArchive(data.Root().c_str(), data.Path("data.reder3d").c_str()));
    EXPECT_NE(capture.ConsoleText().find("Failed to install Player data archive: " + data.Path("data.reder3d") + "!\n"), std::string::npos);
    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), "loose file");

    // No archive at all: nothing is said.
    LogCapture quiet;
    EXPECT_FALSE(GetFileSystem()->InstallPlayerDataArchive(data.Root().c_str(), data.Path("missing.reder3d").c_str()));
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_EQ(quiet.ConsoleText(), "");
}
} // namespace
