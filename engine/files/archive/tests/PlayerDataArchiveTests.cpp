#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/archive/ArchiveStorageWriter.h"
#include "engine/files/archive/Compression.h"
#include "engine/files/archive/PlayerDataArchive.h"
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
}

TEST(PlayerDataArchive, ServesTheDataFolderBeforeTheLocalDisk)
{
    TempFolder data;
    const Bytes managers = PatternBytes(20000, 50);
    WriteDataArchive(data.Path("data.reder3d"), managers);
    data.Write("boot.config", "on the disk");

    LogCapture capture;
    ASSERT_TRUE(InstallPlayerDataArchive(data.Root().c_str(), data.Path("data.reder3d").c_str()));
    EXPECT_EQ(capture.ConsoleText(), "Loading player data from " + data.Path("data.reder3d") + "\n");

    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), ToString(managers));
    EXPECT_EQ(ReadAll(data.Root() + "//globalgamemanagers"), "<not opened>");
    EXPECT_FALSE(FileEntry((data.Root() + "//globalgamemanagers").c_str()).Exists());
    EXPECT_EQ(ReadAll(data.Path("boot.config")), "on the disk");
    UninstallPlayerDataArchive();
}

TEST(PlayerDataArchive, CorruptArchiveLeavesTheLocalDiskServing)
{
    TempFolder data;
    data.Write("data.reder3d", "RederFS\0 not an archive");
    data.Write("globalgamemanagers", "loose file");

    LogCapture capture;
    EXPECT_FALSE(InstallPlayerDataArchive(data.Root().c_str(), data.Path("data.reder3d").c_str()));
    EXPECT_NE(capture.ConsoleText().find("Failed to install Player data archive: " + data.Path("data.reder3d") + "!\n"), std::string::npos);
    EXPECT_EQ(ReadAll(data.Path("globalgamemanagers")), "loose file");
    UninstallPlayerDataArchive();

    // No archive at all: nothing is said.
    LogCapture quiet;
    EXPECT_FALSE(InstallPlayerDataArchive(data.Root().c_str(), data.Path("missing.reder3d").c_str()));
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_EQ(quiet.ConsoleText(), "");
}
