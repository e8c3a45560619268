#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/HandlerChain.h"
#include "engine/files/LocalFileSystemPosix.h"
#include "engine/files/MemoryFileSystem.h"
#include "engine/files/tests/TempFolder.h"

namespace
{
FileEntry EntryOn(FileSystemHandler& handler, const std::string& path)
{
    FileEntry entry;
    std::strcpy(entry.path, path.c_str());
    handler.AttachEntry(entry);
    return entry;
}

std::string ReadAll(FileEntry& entry)
{
    FileAccessor file;
    if (!file.Open(entry, kFileRead, 0))
        return "<not opened>";
    std::string text(size_t(file.Size()), '\0');
    uint64_t bytesRead = 0;
    file.Read(text.size(), text.data(), bytesRead);
    text.resize(size_t(bytesRead));
    return text;
}

bool WriteAll(FileEntry& entry, const std::string& text)
{
    FileAccessor file;
    uint64_t written = 0;
    return file.Open(entry, kFileWrite, 0) && file.Write(text.size(), text.data(), written) && written == text.size();
}
}

TEST(FileEntry, KeepsThePathAsGivenExceptForSeparators)
{
    FileEntry entry("some\\folder/./sub/../x//name.txt");
    EXPECT_STREQ(entry.path, "some/folder/./sub/../x//name.txt");
    EXPECT_STREQ(entry.LastPathComponent(), "name.txt");
    EXPECT_STREQ(entry.handler->Name(), "Local");
}

TEST(FileEntry, RefusesAPathOverTheLimitInsteadOfCuttingIt)
{
    const std::string longPath = "/tmp/" + std::string(2000, 'a');
    LogCapture log;
    FileEntry entry(longPath.c_str());
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_EQ(entry.error, kFileErrorOther);
    EXPECT_STREQ(entry.path, "");
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.CreateAsFile());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("too long"), std::string::npos);

    const std::string fits = "/tmp/" + std::string(kMaxFilePathLength - 5, 'b');
    EXPECT_NE(FileEntry(fits.c_str()).handler, nullptr);
}

TEST(FileSystem, TheHandlerMountedLastServesThePathsBothClaim)
{
    FileSystem& files = *GetFileSystem();
    MemoryFileSystem first("dup:/");
    MemoryFileSystem second("dup:/");
    ASSERT_TRUE(files.Mount(&first));
    ASSERT_TRUE(files.Mount(&second));
    EXPECT_FALSE(files.Mount(&second));
    EXPECT_FALSE(files.Mount(nullptr));

    EXPECT_EQ(FileEntry("dup:/x").handler, &second);
    EXPECT_TRUE(files.Unmount(&second));
    EXPECT_EQ(FileEntry("dup:/x").handler, &first);
    EXPECT_TRUE(files.Unmount(&first));
    EXPECT_FALSE(files.Unmount(&first));
    EXPECT_STREQ(FileEntry("dup:/x").handler->Name(), "Local");
}

TEST(FileSystem, MemoryFileSystemStaysMountedWhileItHasUsers)
{
    FileSystem& files = *GetFileSystem();
    MemoryFileSystem* memory = files.AcquireMemoryFileSystem();
    EXPECT_EQ(files.AcquireMemoryFileSystem(), memory);
    files.ReleaseMemoryFileSystem();
    EXPECT_EQ(files.FindHandler("mem:/a"), memory);
    files.ReleaseMemoryFileSystem();
    EXPECT_STREQ(files.FindHandler("mem:/a")->Name(), "Local");
}

TEST(FileSystem, ToAbsoluteAsksMountedHandlersBeforeTheLocalDisk)
{
    FileSystem& files = *GetFileSystem();
    files.AcquireMemoryFileSystem();
    const core::string previous = FileSystem::SetCurrentDirectory("/work/here");
    EXPECT_EQ(files.ToAbsolute("mem:/a/b"), "mem:/a/b");
    EXPECT_EQ(files.ToAbsolute("rel/file"), "/work/here/rel/file");
    EXPECT_EQ(files.ToAbsolute("/abs"), "/abs");
    EXPECT_TRUE(files.IsAbsolute("mem:/x"));
    EXPECT_FALSE(files.IsAbsolute("x"));
    FileSystem::SetCurrentDirectory(previous.c_str());
    files.ReleaseMemoryFileSystem();
}

TEST(FileSystem, RefusesACurrentDirectoryOverTheLimit)
{
    const core::string previous = FileSystem::SetCurrentDirectory("/kept");
    LogCapture log;
    FileSystem::SetCurrentDirectory(("/" + std::string(1100, 'c')).c_str());
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "/kept");
    EXPECT_EQ(log.Count(), 1u);
    FileSystem::SetCurrentDirectory(previous.c_str());
}

TEST(FileSystem, CoreFileFunctionsReachEveryHandler)
{
    FileSystem& files = *GetFileSystem();
    files.AcquireMemoryFileSystem();
    const char text[] = "through core";
    EXPECT_TRUE(WriteBufferToFile(text, sizeof(text) - 1, "mem:/core/file.txt"));
    core::string read;
    EXPECT_TRUE(ReadFileIntoString(read, "mem:/core/file.txt"));
    EXPECT_EQ(read, "through core");
    EXPECT_TRUE(FileExists("mem:/core/file.txt"));
    EXPECT_TRUE(DeletePath("mem:/core/file.txt", false));
    EXPECT_FALSE(PathExists("mem:/core/file.txt"));
    files.ReleaseMemoryFileSystem();
}

TEST(HandlerChain, AsksTheLastAddedHandlerFirstAndFallsThrough)
{
    TempFolder disk;
    disk.Write("both.txt", "disk");
    disk.Write("disk-only.txt", "disk only");
    LocalFileSystemPosix local;
    MemoryFileSystem archive("overlay:/");
    HandlerChain chain;
    chain.AddHandler(&local);
    chain.AddHandler(&archive);
    // A memory path without the root is keyed by the text itself, like a file inside an archive
    // mounted over the data folder.
    FileEntry overlay = EntryOn(archive, disk.Path("both.txt"));
    ASSERT_TRUE(WriteAll(overlay, "archive"));

    FileEntry both = EntryOn(chain, disk.Path("both.txt"));
    EXPECT_EQ(both.handler, &chain);
    EXPECT_EQ(ReadAll(both), "archive");
    EXPECT_EQ(chain.Size(both), 7u);
    FileEntry diskOnly = EntryOn(chain, disk.Path("disk-only.txt"));
    EXPECT_EQ(ReadAll(diskOnly), "disk only");
    FileEntry missing = EntryOn(chain, disk.Path("missing.txt"));
    EXPECT_FALSE(chain.IsDirectory(missing));
    EXPECT_EQ(chain.Size(missing), 0u);

    // Operations that no chain member answers are not supported by the chain itself.
    EXPECT_FALSE(chain.SetReadOnly(diskOnly, true));
    EXPECT_EQ(diskOnly.error, kFileErrorNotSupported);
    diskOnly.error = kFileErrorNone;
    EXPECT_FALSE(chain.IsReadOnly(diskOnly));
    EXPECT_EQ(diskOnly.error, kFileErrorNotSupported);
    EXPECT_STREQ(chain.Name(), "Chain");
}

TEST(FileSystemHandler, SharedDeleteTreeReportsWhatDeleteDid)
{
    TempFolder disk;
    disk.MakeFolder("tree/inner");
    disk.Write("tree/inner/leaf", "x");
    LocalFileSystemPosix local;
    FileEntry missing = EntryOn(local, disk.Path("no-such-tree"));
    EXPECT_FALSE(local.DeleteTree(missing));
    FileEntry tree = EntryOn(local, disk.Path("tree"));
    EXPECT_TRUE(local.DeleteTree(tree));
    EXPECT_FALSE(disk.Exists("tree"));
}

TEST(FileAccessor, LockFileEntryHandsTheLockedFileToTheAccessor)
{
    TempFolder disk;
    FileEntry entry(disk.Path("locked").c_str());
    FileAccessor holder;
    ASSERT_TRUE(LockFileEntry(entry, kFileLockExclusive, &holder));
    EXPECT_EQ(entry.handle, nullptr);
    EXPECT_NE(holder.GetEntry().handle, nullptr);
    EXPECT_TRUE(FileEntry(disk.Path("locked").c_str()).IsLocked());
    uint64_t written = 0;
    EXPECT_TRUE(holder.Write(3, "abc", written));
    holder.Close();
    EXPECT_FALSE(FileEntry(disk.Path("locked").c_str()).IsLocked());
    EXPECT_EQ(disk.Read("locked"), "abc");
}
