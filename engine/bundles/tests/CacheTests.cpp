#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>
#include "engine/core/hash/Sha1.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/File.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/bundles/Cache.h"
#include "engine/bundles/CacheInfoFiles.h"
#include "engine/player/services/CacheFileOperations.h"
#include "engine/bundles/CachingManager.h"
#include "engine/files/FileSystem.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "tests/support/TestRunFolder.h"

namespace
{
constexpr int64_t kNow = 1700000000;
constexpr int64_t kDelay = 12960000;
// The cache reads DateTime.UtcNow's time, which runs on the engine clock: a still clock holds it.
void SetNow(int64_t seconds)
{
    SetManagedUtcNow(kUnixEpochTicks + seconds * kTicksPerSecond);
}

Hash128 TestHash()
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(0xA0 + i);
    return hash;
}

constexpr const char* kHashText = "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf";

class CacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = FormatString("%s/reder-cache-%d-%s", TestRunFolder().c_str(), int(getpid()), testing::UnitTest::GetInstance()->current_test_info()->name()).c_str();
        DeletePathRecursively(m_Root.c_str());
        CreateDirectoryRecursive(m_Root.c_str());
        SetClock(&m_Clock);
        SetNow(kNow);
        SetCachingRoot(m_Root.c_str());
    }
    void TearDown() override
    {
        DestroyCachingManager();
        SetCachingRoot(nullptr);
        SetClock(nullptr);
        DeletePathRecursively(m_Root.c_str());
    }
    std::string Shared() const { return m_Root + "/Shared"; }
    // A bundle folder with a data file of the given size and, unless time is negative, an info file.
    std::string MakeBundleFolder(const std::string& relative, size_t size, int64_t time, const std::string& cache = "")
    {
        std::string folder = (cache.empty() ? Shared() : cache) + "/" + relative;
        CreateDirectoryRecursive(folder.c_str());
        std::string data(size, 'x');
        WriteBufferToFile(data.data(), data.size(), (folder + "/__data").c_str());
        if (time >= 0)
        {
            dynamic_array<core::string> files(kMemTempAlloc);
            files.push_back("__data");
            EXPECT_GT(WriteBundleInfo(folder.c_str(), files, time), 0u);
        }
        return folder;
    }
    std::vector<std::string> IndexFolders(Cache& cache)
    {
        std::vector<std::string> folders;
        for (const Cache::IndexEntry& entry : cache.GetIndex())
            folders.push_back(entry.folder.c_str());
        return folders;
    }

    ManualClock m_Clock;
    std::string m_Root;
};

TEST_F(CacheTest, BundleFolderNames)
{
    struct Case
    {
        const char* url;
        const char* name;
        const char* base;   // empty: refused
    };
    for (Case c : {Case{"http://host/x.bundle", "Level", "Level"}, Case{"http://host/bundles/level1.bundle?v=3", "", "level1"},
                   Case{"C:\\bundles\\level2.bundle", "", "level2"}, Case{"http://host/a.b/level3", "", "level3"}, Case{"", "..", ""},
                   Case{"", "characters/hero", "characters/hero"}, Case{"", "http://host/b/hero", "http://host/b/hero"}, Case{"", "a/../b", ""},
                   Case{"", "a\\b", ""}, Case{"", ".", ""}, Case{"http://host/bundles/", "", ""}, Case{"http://host/..?v=1", "", ""},
                   Case{"http://host/x", "/abs", ""}})
    {
        core::string folder = GetCachedBundleFolderName(c.url, c.name, TestHash());
        std::string expected = c.base[0] == '\0' ? "" : std::string(c.base) + "/" + kHashText;
        EXPECT_EQ(std::string(folder.c_str()), expected) << c.url << " " << c.name;
    }
    core::string legacy = GetLegacyCachedBundleFolderName("http://host/b/level1.bundle?v=3", TestHash());
    std::string text = std::string("level1.bundle") + kHashText;
    EXPECT_EQ(legacy, ComputeSHA1Hex(text.data(), text.size()));
    EXPECT_EQ(GetLegacyCachedBundleFolderName("http://host/b/level1.bundle", Hash128()), ComputeSHA1Hex("level1.bundle", 13));
}

TEST_F(CacheTest, BundleInfoFiles)
{
    struct Case
    {
        const char* text;
        bool valid;
        size_t files;
    };
    for (Case c : {Case{"-1\n5\n1\n__data\n", true, 1}, Case{"-1\n5\n1\n__data\nextra\n", true, 1}, Case{"-1\n5\n2\n__data\n", false, 0},
                   Case{"-1\n5\n0\n", false, 0}, Case{"-1\n5\n0\nx\n", true, 0}, Case{"-1\n5\n-3\na\n", false, 0}, Case{"1\n5\n1\n__data\n", false, 0},
                   Case{"-1\n\n\n5\n\n1\n__data", true, 1}, Case{"-1\n5\n", false, 0}, Case{"", false, 0}})
    {
        std::string folder = m_Root + "/info";
        CreateDirectoryRecursive(folder.c_str());
        WriteBufferToFile(c.text, std::strlen(c.text), (folder + "/__info").c_str());
        dynamic_array<core::string> files(kMemTempAlloc);
        EXPECT_EQ(ReadBundleInfo(folder.c_str(), nullptr, &files), c.valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(files.size(), c.files) << c.text;
        }
    }

    // A time after 2038 is written as a negative "%i" and read back in order.
    std::string folder = m_Root + "/late";
    CreateDirectoryRecursive(folder.c_str());
    dynamic_array<core::string> files(kMemTempAlloc);
    files.push_back("__data");
    ASSERT_GT(WriteBundleInfo(folder.c_str(), files, 3000000000LL), 0u);
    core::string text;
    ReadFileIntoString(text, (folder + "/__info").c_str());
    EXPECT_EQ(text, "-1\n-1294967296\n1\n__data\n");
    EXPECT_FALSE(PathExists((folder + "/__info.tmp").c_str()));
    int64_t time = 0;
    EXPECT_TRUE(ReadBundleInfo(folder.c_str(), &time, nullptr));
    EXPECT_EQ(time, 3000000000LL);

    for (auto [input, value] : {std::pair<const char*, int32_t>{" \t+42x", 42}, {"-7", -7}, {"abc", 0}, {"", 0}, {"\v\f\r12 3", 12}})
        EXPECT_EQ(ParseCacheInfoInteger(input), value) << input;
}

TEST_F(CacheTest, PathsInsideTheRoot)
{
    struct Case
    {
        const char* path;
        bool inside;
    };
    for (Case c : {Case{"/r/c/a", true}, Case{"/r/c/a/b", true}, Case{"/r/c", false}, Case{"/r/c/", false}, Case{"/r/cx/a", false},
                   Case{"/r/c/../x", false}, Case{"/r/c/a/./b", false}, Case{"/r/c//a", false}, Case{"/r/x", false}})
        EXPECT_EQ(IsPathInsideRoot(c.path, "/r/c"), c.inside) << c.path;
    EXPECT_TRUE(IsPathInsideRoot("/r/c/a", "/r/c/"));
    EXPECT_FALSE(IsPathInsideRoot("/a", ""));
}

// At start-up expired folders go; time 0 (or no info file) stays and comes first for eviction.
TEST_F(CacheTest, ReadingTheIndexExpiresOldFoldersAndOrdersByLastUse)
{
    std::string expired = MakeBundleFolder("old/h", 10, kNow - kDelay - 1);
    std::string edge = MakeBundleFolder("edge/h", 11, kNow - kDelay);
    std::string zero = MakeBundleFolder("zero/h", 20, 0);
    std::string none = MakeBundleFolder("none/h", 30, -1);
    std::string recent = MakeBundleFolder("recent/h", 40, kNow - 10);
    WriteBufferToFile("x", 1, (Shared() + "/stray").c_str());   // files at the top are not bundles

    Cache cache(kMemDefault);
    cache.SetPath(Shared().c_str());
    cache.ReadIndex();
    cache.WaitForIndex();
    EXPECT_TRUE(cache.IsReady());
    EXPECT_FALSE(PathExists(expired.c_str()));
    EXPECT_EQ(IndexFolders(cache), (std::vector<std::string>{none, zero, edge, recent}));
    // Each folder's own files: data and info.
    int64_t occupied = 0;
    for (const Cache::IndexEntry& entry : cache.GetIndex())
        occupied += entry.size;
    EXPECT_EQ(cache.GetSpaceOccupied(), occupied);
    EXPECT_EQ(cache.GetExpirationTime(), kNow + kDelay);

    core::string rootInfo;
    ASSERT_TRUE(ReadFileIntoString(rootInfo, (Shared() + "/__info").c_str()));
    EXPECT_EQ(rootInfo, FormatString("%llu\n1\n0\n", (unsigned long long)(kNow + kDelay)));

    // Eviction takes the folders without a time first, then the oldest use.
    dynamic_array<Cache::IndexEntry> entries = cache.GetIndex();
    cache.SetMaximumAvailableStorageSpace(cache.GetSpaceOccupied());
    EXPECT_TRUE(cache.FreeSpace(uint64_t(entries[0].size + entries[1].size)));
    EXPECT_FALSE(PathExists(none.c_str()));
    EXPECT_FALSE(PathExists(zero.c_str()));
    EXPECT_EQ(IndexFolders(cache), (std::vector<std::string>{edge, recent}));
    EXPECT_TRUE(cache.FreeSpace(uint64_t(entries[0].size + entries[1].size) + 1));
    EXPECT_FALSE(PathExists(edge.c_str()));
    EXPECT_EQ(IndexFolders(cache), (std::vector<std::string>{recent}));

    // A second start keeps the expiration time of the first.
    SetNow(kNow + 1000);
    Cache again(kMemDefault);
    again.SetPath(Shared().c_str());
    again.ReadIndex();
    again.WaitForIndex();
    EXPECT_EQ(again.GetExpirationTime(), kNow + kDelay);
}

TEST_F(CacheTest, EvictionSkipsFoldersInUseAndStopsWhenEnoughIsFree)
{
    std::string inUse = MakeBundleFolder("a/h", 40, kNow - 30);
    std::string older = MakeBundleFolder("b/h", 40, kNow - 20);
    std::string newer = MakeBundleFolder("c/h", 40, kNow - 10);
    Cache cache(kMemDefault);
    cache.SetPath(Shared().c_str());
    cache.ReadIndex();
    cache.WaitForIndex();
    int64_t occupied = cache.GetSpaceOccupied();
    cache.SetMaximumAvailableStorageSpace(occupied);
    EXPECT_EQ(cache.GetFreeSpace(), 0u);
    cache.MarkInUse(inUse.c_str());

    EXPECT_TRUE(cache.FreeSpace(30));
    EXPECT_TRUE(PathExists(inUse.c_str()));
    EXPECT_FALSE(PathExists(older.c_str()));
    EXPECT_TRUE(PathExists(newer.c_str()));
    EXPECT_EQ(IndexFolders(cache), (std::vector<std::string>{inUse, newer}));
    EXPECT_LT(cache.GetSpaceOccupied(), occupied);

    // A touched entry moves to the back; releasing the folder lets it go.
    cache.TouchEntry(inUse.c_str(), kNow);
    EXPECT_EQ(IndexFolders(cache), (std::vector<std::string>{newer, inUse}));
    EXPECT_TRUE(cache.ReleaseInUse(inUse.c_str()));
    EXPECT_FALSE(cache.ReleaseInUse(inUse.c_str()));
    EXPECT_TRUE(cache.FreeSpace(uint64_t(occupied)));
    EXPECT_FALSE(PathExists(inUse.c_str()));
    EXPECT_TRUE(cache.GetIndex().empty());
    EXPECT_EQ(cache.GetSpaceOccupied(), 0);
}

TEST_F(CacheTest, ManagerFindsCachedBundlesAndMovesOlderLayouts)
{
    CreateFileSystem();   // the older layout's folder moves through it
    std::string folder = MakeBundleFolder(std::string("Level/") + kHashText, 8, kNow);
    CachingManager& manager = GetCachingManager();
    ASSERT_NE(manager.GetCurrentCache(), nullptr);
    EXPECT_EQ(manager.GetCurrentCache(), manager.GetDefaultCache());
    EXPECT_EQ(manager.GetCurrentCache()->GetPath(), Shared().c_str());
    manager.GetCurrentCache()->WaitForIndex();

    Cache* cache = nullptr;
    core::string found;
    dynamic_array<core::string> files(kMemTempAlloc);
    ASSERT_TRUE(manager.FindCachedBundle("http://host/x.bundle", "Level", TestHash(), cache, found, files));
    EXPECT_EQ(cache, manager.GetCurrentCache());
    EXPECT_EQ(found, folder.c_str());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], "__data");
    EXPECT_FALSE(manager.FindCachedBundle("http://host/x.bundle", "Other", TestHash(), cache, found, files));
    EXPECT_FALSE(manager.FindCachedBundle("http://host/x.bundle", "..", TestHash(), cache, found, files));

    const char* url = "http://host/b/level1.bundle?v=3";
    std::string legacy = MakeBundleFolder(GetLegacyCachedBundleFolderName(url, TestHash()).c_str(), 8, kNow);
    ASSERT_TRUE(manager.FindCachedBundle(url, "", TestHash(), cache, found, files));
    EXPECT_EQ(found, (Shared() + "/level1/" + kHashText).c_str());
    EXPECT_TRUE(FileExists((Shared() + "/level1/" + kHashText + "/__data").c_str()));
    EXPECT_FALSE(PathExists(legacy.c_str()));

    manager.GetCurrentCache()->MarkInUse(found);
    manager.ReleaseInUse(found);
    EXPECT_FALSE(manager.GetCurrentCache()->ReleaseInUse(found));
    DestroyFileSystem();
}

// Folders outside the cache folder, or reached through a link inside it, are never deleted,
// made or moved into.
TEST_F(CacheTest, DeletesStayInsideTheCacheFolder)
{
    std::string outside = m_Root + "/outside";
    std::string expiredOutside = MakeBundleFolder("old", 10, kNow - kDelay - 1, outside);
    std::string keptOutside = MakeBundleFolder("kept", 10, kNow - 10, outside);
    CreateDirectoryRecursive(Shared().c_str());
    ASSERT_EQ(symlink(outside.c_str(), (Shared() + "/link").c_str()), 0);

    Cache cache(kMemDefault);
    cache.SetPath(Shared().c_str());
    cache.ReadIndex();
    cache.WaitForIndex();
    EXPECT_TRUE(PathExists(expiredOutside.c_str())) << "expired below a link";
    cache.AddEntry(expiredOutside.c_str(), 10);
    cache.AddEntry((Shared() + "/../outside/old").c_str(), 10);
    EXPECT_TRUE(PathExists(expiredOutside.c_str())) << "expired outside";

    cache.AddEntry(keptOutside.c_str(), 10);
    cache.SetMaximumAvailableStorageSpace(cache.GetSpaceOccupied());
    EXPECT_FALSE(cache.FreeSpace(uint64_t(cache.GetSpaceOccupied())));
    EXPECT_TRUE(PathExists(keptOutside.c_str()));
    EXPECT_TRUE(PathExists((Shared() + "/link/kept/__data").c_str()));

    EXPECT_TRUE(cache.GetFolder("link/made", true).empty());
    EXPECT_FALSE(PathExists((outside + "/made").c_str()));
}

TEST_F(CacheTest, OlderLayoutMovesStayInsideTheCacheFolder)
{
    const char* url = "http://host/b/level1.bundle?v=3";
    std::string legacy = MakeBundleFolder(GetLegacyCachedBundleFolderName(url, TestHash()).c_str(), 8, kNow);
    CachingManager& manager = GetCachingManager();
    manager.GetCurrentCache()->WaitForIndex();
    Cache* cache = nullptr;
    core::string found;
    dynamic_array<core::string> files(kMemTempAlloc);
    for (const char* name : {"..", "../escape", "/tmp/escape", "a/../b", ".", "a\\..\\b"})
        EXPECT_FALSE(manager.FindCachedBundle(url, name, TestHash(), cache, found, files)) << name;
    EXPECT_TRUE(PathExists(legacy.c_str()));
    EXPECT_FALSE(PathExists((m_Root + "/escape").c_str()));

    // The bundle's folder is a link to elsewhere: what lies there is neither replaced nor moved into.
    std::string outside = m_Root + "/outside";
    std::string precious = outside + "/" + kHashText + "/precious";
    CreateDirectoryRecursive(GetParentPath(precious.c_str()).c_str());
    WriteBufferToFile("p", 1, precious.c_str());
    ASSERT_EQ(symlink(outside.c_str(), (Shared() + "/level1").c_str()), 0);
    EXPECT_FALSE(manager.FindCachedBundle(url, "", TestHash(), cache, found, files));
    EXPECT_TRUE(FileExists(precious.c_str()));
    EXPECT_TRUE(PathExists(legacy.c_str()));
}

TEST_F(CacheTest, UnsafeRelativeFoldersAreRefused)
{
    Cache cache(kMemDefault);
    cache.SetPath(Shared().c_str());
    for (const char* relative : {"../escape", "a/../../escape", "", "/abs", "a//b", "a/./b", "a\\..\\b"})
        EXPECT_TRUE(cache.GetFolder(relative, true).empty()) << relative;
    EXPECT_FALSE(PathExists((m_Root + "/escape").c_str()));
    core::string made = cache.GetFolder("Level/abc", true);
    EXPECT_EQ(made, (Shared() + "/Level/abc").c_str());
    EXPECT_TRUE(DirectoryExists(made.c_str()));
}

TEST_F(CacheTest, TemporaryFoldersAreMadeAndStaleOnesCleanedAtStart)
{
    core::string first = GetCachingTempFolder();
    core::string second = GetCachingTempFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(GetParentPath(first), (m_Root + "/Temp").c_str());
    EXPECT_EQ(GetLastPathComponent(first).size(), 32u);

    // second is being written: its lock file is held.
    core::string lockPath = JoinPathNames(second, "__lock");
    File lock;
    ASSERT_TRUE(lock.Open(lockPath.c_str(), kFileWrite));
    ASSERT_TRUE(lock.Lock(kFileLockExclusive));
    GetCachingManager();
    EXPECT_FALSE(PathExists(first.c_str()));
    EXPECT_TRUE(PathExists(second.c_str()));
}

TEST_F(CacheTest, FreeSpaceIsBoundedByTheVolume)
{
    MakeBundleFolder("a/h", 40, kNow);
    Cache cache(kMemDefault);
    cache.SetPath(Shared().c_str());
    cache.ReadIndex();
    cache.WaitForIndex();
    CreateFileSystem();
    struct statvfs volume;
    ASSERT_EQ(statvfs(Shared().c_str(), &volume), 0);
    const uint64_t available = uint64_t(volume.f_bavail) * uint64_t(volume.f_frsize);
    // With no limit of its own the cache has what the volume has (others may write meanwhile).
    const uint64_t free = cache.GetFreeSpace();
    DestroyFileSystem();
    EXPECT_LT(free, available + (64u << 20));
    EXPECT_GT(free + (64u << 20), available);
}

TEST_F(CacheTest, TemporaryFolderFailsWithoutRoot)
{
    SetCachingRoot("/proc/reder-no-such-root");
    LogCapture log;
    EXPECT_TRUE(GetCachingTempFolder().empty());
    EXPECT_TRUE(log.HasMessage("Failed to get Caching Temp directory!"));
}
} // namespace
