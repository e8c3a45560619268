#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/files/tests/TempFolder.h"
#include "platform/linux/paths/HostPaths.h"

namespace
{
class LocalFiles : public testing::Test
{
protected:
    FileEntry Entry(const std::string& relative) const { return FileEntry(disk.Path(relative).c_str()); }

    bool WriteWithMode(const std::string& relative, uint32_t mode, const std::string& text)
    {
        FileAccessor file;
        uint64_t written = 0;
        FileEntry entry = Entry(relative);
        return file.Open(entry, mode, 0) && file.Write(text.size(), text.data(), written);
    }

    std::vector<std::string> List(const std::string& relative, uint32_t flags, bool recursive = false)
    {
        FileEntryInfoList items(kMemTempAlloc);
        uint64_t totalSize = 0;
        local.Enumerate(disk.Path(relative).c_str(), items, recursive, totalSize, flags);
        std::vector<std::string> names;
        for (size_t i = 0; i < items.size(); ++i)
            names.push_back(std::string(items[i].path).substr(disk.Path(relative).size() + 1));
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder disk;
    LocalFileSystemPosix local;
};

TEST_F(LocalFiles, OpenModesCreateTruncateAndAppend)
{
    ASSERT_FALSE(disk.Exists("rw"));
    ASSERT_TRUE(WriteWithMode("rw", kFileReadWrite, "abc"));
    EXPECT_EQ(disk.Read("rw"), "abc");
    ASSERT_TRUE(WriteWithMode("rw", kFileAppend, "def"));
    EXPECT_EQ(disk.Read("rw"), "abcdef");
    ASSERT_TRUE(WriteWithMode("rw", kFileWrite, "x"));
    EXPECT_EQ(disk.Read("rw"), "x");

    FileAccessor missing;
    FileEntry entry = Entry("missing");
    EXPECT_FALSE(missing.Open(entry, kFileRead, 0));
    EXPECT_EQ(missing.GetEntry().error, kFileErrorNotFound);
}

TEST_F(LocalFiles, ReadingAtTheEndFailsWithoutAnError)
{
    disk.Write("short", "12345");
    FileAccessor file;
    FileEntry entry = Entry("short");
    ASSERT_TRUE(file.Open(entry, kFileRead, 0));
    char buffer[16];
    uint64_t bytesRead = 0;
    EXPECT_TRUE(file.Read(sizeof(buffer), buffer, bytesRead));
    EXPECT_EQ(bytesRead, 5u);
    EXPECT_FALSE(file.Read(sizeof(buffer), buffer, bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(file.GetEntry().error, kFileErrorNone);
    EXPECT_TRUE(file.ReadAt(3, 10, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "45");
    EXPECT_EQ(file.Position(), 5u);
}

TEST_F(LocalFiles, EnumerateFiltersByFlags)
{
    for (const char* file : {"plain.txt", ".hidden", "backup~", "notes.TMP"})
        disk.Write(std::string("list/") + file, "x");
    for (const char* folder : {"sub", ".git", "CVS"})
        disk.MakeFolder(std::string("list/") + folder);

    EXPECT_EQ(List("list", 0), (std::vector<std::string>{".git", ".hidden", "CVS", "backup~", "notes.TMP", "plain.txt", "sub"}));
    EXPECT_EQ(List("list", kListSkipHiddenFiles | kListSkipFiles), (std::vector<std::string>{".git", "CVS", "sub"}));
    EXPECT_EQ(List("list", kListSkipSpecialNames), (std::vector<std::string>{"notes.TMP", "plain.txt", "sub"}));
    EXPECT_EQ(List("list", kListSkipTempFiles | kListSkipFolders | kListSkipHiddenFolders), (std::vector<std::string>{".hidden", "backup~", "plain.txt"}));

    disk.Write("list/sub/deep", "12345");
    EXPECT_EQ(List("list", kListSkipHiddenFiles | kListSkipFiles, true), (std::vector<std::string>{".git", "CVS", "sub"}));
    FileEntryInfoList none(kMemTempAlloc);
    uint64_t totalSize = 0;
    EXPECT_TRUE(local.Enumerate(disk.Path("list").c_str(), none, true, totalSize, kListSumSizes));
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(totalSize, 4u * 1u + 5u);
}

TEST_F(LocalFiles, EnumerateDescribesLinksByThemselvesWhenTheirTargetIsGone)
{
    disk.MakeFolder("links/target");
    ASSERT_EQ(symlink(disk.Path("links/target").c_str(), disk.Path("links/to-folder").c_str()), 0);
    ASSERT_EQ(symlink(disk.Path("links/gone").c_str(), disk.Path("links/dangling").c_str()), 0);

    FileEntryInfoList items(kMemTempAlloc);
    uint64_t totalSize = 0;
    ASSERT_TRUE(local.Enumerate(disk.Path("links").c_str(), items, true, totalSize, 0));
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string name = GetLastPathComponent(items[i].path).c_str();
        SCOPED_TRACE(name);
        EXPECT_EQ(items[i].isSymLink != 0, name != "target");
        EXPECT_EQ(items[i].isDirectory != 0, name != "dangling");
        EXPECT_NE(items[i].lastModified, 0);
    }

    // Deleting the tree removes the links, never what a link points at.
    disk.Write("outside/keep.txt", "kept");
    ASSERT_EQ(symlink(disk.Path("outside").c_str(), disk.Path("links/to-outside").c_str()), 0);
    FileEntry links = Entry("links");
    EXPECT_TRUE(links.Delete(true));
    EXPECT_FALSE(disk.Exists("links"));
    EXPECT_EQ(disk.Read("outside/keep.txt"), "kept");
}

TEST_F(LocalFiles, DeleteWithoutRecursionLeavesAFolderWithContent)
{
    disk.Write("full/item", "x");
    FileEntry folder = Entry("full");
    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(disk.Exists("full/item"));
    FileEntry withSeparators((disk.Path("full") + "//").c_str());
    EXPECT_TRUE(withSeparators.Delete(true));
    EXPECT_FALSE(disk.Exists("full"));
}

TEST_F(LocalFiles, ExclusiveLockCreatesTheFileAndShowsFromAnotherDescriptor)
{
    FileEntry entry = Entry("lockfile");
    ASSERT_TRUE(local.Lock(entry, kFileLockExclusive));
    EXPECT_TRUE(disk.Exists("lockfile"));
    EXPECT_TRUE(Entry("lockfile").IsLocked());
    // A folder is locked when a file inside it is.
    EXPECT_TRUE(FileEntry(disk.Root().c_str()).IsLocked());

    FileEntry second = Entry("lockfile");
    EXPECT_FALSE(local.Lock(second, kFileLockShared));
    EXPECT_EQ(second.handle, nullptr);

    EXPECT_TRUE(local.Lock(entry, kFileUnlock));
    EXPECT_EQ(entry.handle, nullptr);
    EXPECT_FALSE(Entry("lockfile").IsLocked());
    EXPECT_FALSE(Entry("no-such-file").IsLocked());
}

TEST_F(LocalFiles, LastModifiedCountsTicksFromYearOne)
{
    disk.Write("dated", "x");
    const utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(utime(disk.Path("dated").c_str(), &times), 0);
    FileEntry entry = Entry("dated");
    EXPECT_EQ(local.LastModified(entry), int64_t(1000000000) * 10000000 + 621355968000000000);
    FileEntry missing = Entry("missing");
    EXPECT_EQ(local.LastModified(missing), 0);
}

TEST_F(LocalFiles, CopyTakesTheBytesAndThePermissions)
{
    disk.Write("empty", "");
    ASSERT_EQ(chmod(disk.Path("empty").c_str(), 0640), 0);
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    disk.Write("big", big);

    FileEntry emptySource = Entry("empty");
    FileEntry emptyCopy = Entry("empty-copy");
    ASSERT_TRUE(local.Copy(emptySource, emptyCopy));
    struct stat info;
    ASSERT_EQ(stat(disk.Path("empty-copy").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(info.st_size, 0);

    FileEntry bigSource = Entry("big");
    FileEntry bigCopy = Entry("big-copy");
    ASSERT_TRUE(local.Copy(bigSource, bigCopy));
    EXPECT_EQ(disk.Read("big-copy"), big);
}

TEST_F(LocalFiles, MoveRenamesAndRecordsTheError)
{
    disk.Write("from", "moved");
    FileEntry from = Entry("from");
    FileEntry to = Entry("to");
    EXPECT_TRUE(local.Move(from, to));
    EXPECT_EQ(from.error, kFileErrorNone);
    EXPECT_EQ(disk.Read("to"), "moved");
    EXPECT_FALSE(local.Move(from, to));
    EXPECT_EQ(from.error, kFileErrorNotFound);
}

TEST_F(LocalFiles, CreateAsDirAndCreateAsFileRecordWhatExists)
{
    FileEntry folder = Entry("made");
    EXPECT_TRUE(folder.CreateAsDir());
    EXPECT_EQ(folder.error, kFileErrorNone);
    EXPECT_FALSE(folder.CreateAsDir());
    EXPECT_EQ(folder.error, kFileErrorAlreadyExists);
    EXPECT_TRUE(folder.DirectoryExists());
    EXPECT_TRUE(Entry("made/file").CreateAsFile());
    EXPECT_FALSE(Entry("made/file").CreateAsFile());
    EXPECT_TRUE(Entry("made/file").FileExists());
}

TEST_F(LocalFiles, ReadOnlyAndSymbolicLinkQueries)
{
    disk.Write("file", "x");
    ASSERT_EQ(symlink(disk.Path("file").c_str(), disk.Path("link").c_str()), 0);
    FileEntry file = Entry("file");
    FileEntry link = Entry("link");
    EXPECT_FALSE(local.IsSymLink(file));
    EXPECT_TRUE(local.IsSymLink(link));
    EXPECT_TRUE(local.SetReadOnly(file, true));
    EXPECT_TRUE(local.IsReadOnly(file));
    EXPECT_TRUE(local.SetReadOnly(file, false));
    EXPECT_FALSE(local.IsReadOnly(file));

    FileEntry resolved;
    ASSERT_TRUE(local.ResolveRealPath(link.path, resolved));
    char real[4096];
    ASSERT_NE(realpath(disk.Path("file").c_str(), real), nullptr);
    EXPECT_STREQ(resolved.path, real);
}

TEST(LocalFileSystemPaths, GetParentAndLastPathComponent)
{
    LocalFileSystemPosix local;
    struct Case
    {
        const char* path;
        bool hasParent;
        const char* parent;
    };
    for (const Case& c : {Case{"name", false, ""}, Case{"/a", true, ""}, Case{"/a/b", true, "/a"}, Case{"/a/b//", true, "/a"},
                          Case{"a\\b\\c", true, "a/b"}, Case{"/", false, ""}})
    {
        SCOPED_TRACE(c.path);
        core::string parent;
        EXPECT_EQ(local.GetParent(c.path, parent), c.hasParent);
        if (c.hasParent)
        {
            EXPECT_EQ(parent, c.parent);
        }
    }
    EXPECT_STREQ(local.LastPathComponent("name"), "name");
    EXPECT_STREQ(local.LastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(local.LastPathComponent("a\\c"), "c");
}

TEST(LocalFileSystemPaths, ToAbsoluteUsesHomeAndCurrentDirectory)
{
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", "/home/tester", 1);
    LocalFileSystemPosix local;
    EXPECT_EQ(local.ToAbsolute("~/notes.txt"), "/home/tester/notes.txt");
    EXPECT_EQ(local.ToAbsolute("/abs/x"), "/abs/x");
    const core::string previous = FileSystem::SetCurrentDirectory("/data/dir");
    EXPECT_EQ(local.ToAbsolute("name"), "/data/dir/name");
    FileSystem::SetCurrentDirectory(previous.c_str());
    if (oldHome != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(LocalFileSystemPaths, UserConfigFolderIsMadeUnderHome)
{
    TempFolder home;
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.Root().c_str(), 1);
    home.MakeFolder(".config");
    LocalFileSystemPosix local;
    LogCapture log;
    EXPECT_EQ(local.PersistentDataPath(), (home.Root() + "/.config/reder3d").c_str());
    EXPECT_TRUE(home.Exists(".config/reder3d"));
    EXPECT_NE(log.ConsoleText().find("Creating user config folder: "), std::string::npos);
    EXPECT_EQ(local.TemporaryCachePath(), (home.Root() + "/.config/reder3d/Caches").c_str());
    EXPECT_TRUE(home.Exists(".config/reder3d/Caches"));
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(LocalFileSystemPaths, AvailableDiskSpaceReportsOrExplains)
{
    LocalFileSystemPosix local;
    uint64_t bytes = 0;
    EXPECT_TRUE(local.AvailableDiskSpace("/", bytes));
    EXPECT_GT(bytes, 0u);
    LogCapture log;
    EXPECT_FALSE(local.AvailableDiskSpace("/no/such/folder", bytes));
    EXPECT_NE(log.ConsoleText().find("statvfs failed with errno="), std::string::npos);
}

TEST(HostFolders, DefaultsFollowXdgAndSettersWin)
{
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    SetHostCachesPath("");
    SetHostLibraryPath("");
    EXPECT_STREQ(HostCachesPath(), "/xdg/cache/reder3d");
    EXPECT_STREQ(HostLibraryPath(), "/home/someone/.config/reder3d");

    SetHostBundlePath("/games/bundle");
    EXPECT_STREQ(HostDataPath(), "/games/bundle/Data");
    EXPECT_STREQ(HostAssetCatalogPath(), "/games/bundle/DataAssets");
    SetHostDataPath("/elsewhere/Data");
    SetHostBundlePath("/games/other");
    EXPECT_STREQ(HostDataPath(), "/elsewhere/Data");

    LocalFileSystemLinux local;
    EXPECT_EQ(local.ApplicationContentsPath(), "/games/other");
    EXPECT_EQ(local.DataFolder(), "/elsewhere/Data");
    EXPECT_EQ(local.ManagedFolder(), "/elsewhere/Data/Managed");
    EXPECT_EQ(local.TemporaryCachePath(), "/xdg/cache/reder3d");
    EXPECT_EQ(GetStreamingAssetsPath(), "/elsewhere/Data/Raw");

    for (void (*reset)(const char*) : {SetHostBundlePath, SetHostDataPath, SetHostCachesPath, SetHostLibraryPath})
        reset("");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

TEST(HostFolders, ApplicationSpecificFoldersAreCreated)
{
    TempFolder root;
    SetHostDocumentsPath(root.Path("docs/deep").c_str());
    SetHostCachesPath(root.Path("caches").c_str());
    EXPECT_EQ(GetPersistentDataPathApplicationSpecific(), root.Path("docs/deep").c_str());
    EXPECT_EQ(GetTemporaryCachePath(), root.Path("caches").c_str());
    EXPECT_TRUE(root.Exists("docs/deep"));
    EXPECT_TRUE(root.Exists("caches"));
    EXPECT_EQ(GetSharedFolderPath(), "Shared");
    SetHostDocumentsPath("");
    SetHostCachesPath("");
}

TEST(HostFolders, BackupExclusionGoesThroughAttributes)
{
    TempFolder disk;
    disk.Write("save", "x");
    const std::string path = disk.Path("save");
    if (setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    LocalFileSystemLinux local;
    char value[8] = {};
    EXPECT_TRUE(local.SetAttributes(path.c_str(), 9, 1));
    EXPECT_EQ(getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 1);
    EXPECT_TRUE(local.SetAttributes(path.c_str(), 8, 0));
    EXPECT_LT(getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 0);
    // Other bits, or bit 0 cleared without bit 3 in the mask, leave the mark alone.
    EXPECT_TRUE(local.SetAttributes(path.c_str(), 1, 0));
    EXPECT_TRUE(local.SetAttributes(path.c_str(), 4, 4));
    EXPECT_LT(getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)), 0);
}
} // namespace
