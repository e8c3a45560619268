#include <gtest/gtest.h>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileCopyMove.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/MemoryFileSystem.h"
#include "engine/files/tests/TempFolder.h"

namespace
{
class CopyMove : public testing::Test
{
protected:
    void SetUp() override { GetFileSystem()->AcquireMemoryFileSystem(); }
    void TearDown() override
    {
        FileEntry("mem:/cm").Delete(true);
        GetFileSystem()->ReleaseMemoryFileSystem();
    }

    FileEntry Disk(const std::string& relative) const { return FileEntry(disk.Path(relative).c_str()); }
    static std::string ReadMemory(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kFileRead, 0))
            return "<not opened>";
        std::string text(size_t(file.Size()), '\0');
        uint64_t bytesRead = 0;
        file.Read(text.size(), text.data(), bytesRead);
        return text.substr(0, size_t(bytesRead));
    }
    static void WriteMemory(const char* path, const std::string& text)
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open(path, kFileWrite, 0));
        ASSERT_TRUE(file.Write(text.size(), text.data(), written));
    }

    TempFolder disk;
};

TEST_F(CopyMove, MovingInsideTheDiskIsOneRename)
{
    disk.Write("a", "content");
    FileEntry source = Disk("a");
    FileEntry destination = Disk("b");
    LogCapture log;
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_FALSE(disk.Exists("a"));
    EXPECT_EQ(disk.Read("b"), "content");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(CopyMove, MovingFromDiskToMemoryCopiesAndDeletesTheSource)
{
    disk.Write("to-memory", "bytes for memory");
    FileEntry source = Disk("to-memory");
    FileEntry destination("mem:/cm/moved");
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_EQ(source.error, kFileErrorDifferentDevice);
    EXPECT_FALSE(disk.Exists("to-memory"));
    EXPECT_EQ(ReadMemory("mem:/cm/moved"), "bytes for memory");
}

TEST_F(CopyMove, ABackupOfTheDestinationIsDroppedAfterSuccess)
{
    disk.Write("new", "new content");
    WriteMemory("mem:/cm/target", "old content");
    FileEntry source = Disk("new");
    FileEntry destination("mem:/cm/target");
    EXPECT_TRUE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ(ReadMemory("mem:/cm/target"), "new content");
    EXPECT_FALSE(FileEntry("mem:/cm/target.bak").Exists());
}

TEST_F(CopyMove, ABackupOfTheDestinationIsPutBackWhenTheCopyFails)
{
    WriteMemory("mem:/cm/target", "old content");
    FileEntry source = Disk("does-not-exist");
    FileEntry destination("mem:/cm/target");
    LogCapture log;
    EXPECT_FALSE(MoveFileOrDirectory(source, destination, kMoveKeepBackup));
    EXPECT_EQ(ReadMemory("mem:/cm/target"), "old content");
    EXPECT_FALSE(FileEntry("mem:/cm/target.bak").Exists());
    // One message: with the destination aside, the clean-up found no copy to remove.
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(CopyMove, FoldersAreCopiedLevelByLevel)
{
    disk.Write("tree/top.txt", "top");
    disk.Write("tree/inner/deep.txt", "deep");
    disk.Write("tree/empty", "");
    FileEntry source = Disk("tree");
    FileEntry destination("mem:/cm/tree");
    ASSERT_TRUE(CopyFileOrDirectory(source, destination, 0));
    EXPECT_EQ(ReadMemory("mem:/cm/tree/top.txt"), "top");
    EXPECT_EQ(ReadMemory("mem:/cm/tree/inner/deep.txt"), "deep");
    EXPECT_TRUE(FileEntry("mem:/cm/tree/empty").FileExists());
    EXPECT_TRUE(FileEntry("mem:/cm/tree/inner").DirectoryExists());

    // Back to disk without overwriting what is already there.
    disk.Write("back/top.txt", "kept");
    FileEntry memoryTree("mem:/cm/tree");
    FileEntry back = Disk("back");
    ASSERT_TRUE(CopyFileOrDirectory(memoryTree, back, kCopyNoOverwrite));
    EXPECT_EQ(disk.Read("back/top.txt"), "kept");
    EXPECT_EQ(disk.Read("back/inner/deep.txt"), "deep");
}

TEST_F(CopyMove, MovingAFolderAcrossHandlersRemovesTheSourceTree)
{
    disk.Write("folder/a", "1");
    disk.Write("folder/sub/b", "2");
    FileEntry source = Disk("folder");
    FileEntry destination("mem:/cm/folder");
    ASSERT_TRUE(MoveFileOrDirectory(source, destination, 0));
    EXPECT_FALSE(disk.Exists("folder"));
    EXPECT_FALSE(disk.Exists("folder.tmp"));
    EXPECT_EQ(ReadMemory("mem:/cm/folder/sub/b"), "2");
}

TEST_F(CopyMove, NamesThatAreNotPlainComponentsAreNeverCopiedOut)
{
    // Memory names are plain text: a folder named ".." is possible there, and on disk it would
    // put its content next to the target instead of inside it.
    FileEntry("mem:/cm").CreateAsDir();
    FileEntry("mem:/cm/evil").CreateAsDir();
    FileEntry("mem:/cm/evil/..").CreateAsDir();
    WriteMemory("mem:/cm/evil/../x", "escaped");
    FileEntry source("mem:/cm/evil");
    disk.MakeFolder("target");
    FileEntry destination = Disk("target/evil");
    LogCapture log;
    EXPECT_FALSE(CopyFileOrDirectory(source, destination, 0));
    EXPECT_FALSE(disk.Exists("target/x"));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(CopyMove, EntriesWithoutHandlerAreRefused)
{
    FileEntry none;
    FileEntry destination("mem:/cm/x");
    EXPECT_FALSE(CopyFileOrDirectory(none, destination, 0));
    EXPECT_FALSE(MoveFileOrDirectory(none, destination, 0));
}
} // namespace
