#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/player/services/CacheFileOperations.h"
#include "tests/support/TestRunFolder.h"

namespace
{
bool AnyMessageContains(const LogCapture& log, const char* text)
{
    for (const std::string& message : log.Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

class CacheFileOperationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        m_Top = FormatString("%s/reder-cache-%d", TestRunFolder().c_str(), int(getpid()));
        m_Root = m_Top + "/cache";
        ASSERT_TRUE(CreateDirectoryRecursive(m_Root.c_str()));
        SetCacheRoot(m_Root.c_str());
    }
    void TearDown() override
    {
        FileEntry(m_Top.c_str()).Delete(true);
        SetCacheRoot("");
        DestroyFileSystem();
    }
    void WriteFile(const core::string& path, const char* text)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    bool Exists(const core::string& path) { return FileEntry(path.c_str()).Exists(); }

    core::string m_Top;
    core::string m_Root;
};

// Dot components are refused rather than resolved: below a link, ".." leads where the text does not.
TEST(CachePaths, Containment)
{
    struct Case
    {
        const char* path;
        bool inside;
    };
    for (Case c : {Case{"/c/root/x", true}, Case{"/c/root/a/../x", false}, Case{"/c/root", false}, Case{"/c/root/", false},
                   Case{"/c/root/../x", false}, Case{"/c/rootx/y", false}, Case{"/c/root//x", false}, Case{"/c/root/x/../../root2", false}})
        EXPECT_EQ(IsPathInsideRoot(c.path, "/c/root/"), c.inside) << c.path;
    EXPECT_FALSE(IsPathInsideRoot("/c/root/x", ""));
}

TEST_F(CacheFileOperationsTest, MoveRefusesAnExistingDestination)
{
    WriteFile(m_Root + "/a", "a");
    WriteFile(m_Root + "/b", "b");
    LogCapture log;
    EXPECT_FALSE(MoveCacheFile(m_Root + "/a", m_Root + "/b"));
    EXPECT_TRUE(log.HasMessage(FormatString("Unable to move cache file '%s/a' to '%s/b': destination exists", m_Root.c_str(), m_Root.c_str()).c_str()));
    EXPECT_TRUE(Exists(m_Root + "/a"));
    EXPECT_TRUE(MoveCacheFile(m_Root + "/a", m_Root + "/c"));
    EXPECT_FALSE(Exists(m_Root + "/a"));
    EXPECT_TRUE(Exists(m_Root + "/c"));
}

TEST_F(CacheFileOperationsTest, DestinationsOutsideTheRootAreRefusedAndNothingIsDeleted)
{
    WriteFile(m_Root + "/data", "d");
    core::string victim = m_Top + "/victim";
    ASSERT_TRUE(CreateDirectoryRecursive(victim.c_str()));
    WriteFile(victim + "/keep", "k");
    for (const core::string& destination : {victim, m_Root + "/../victim", m_Root, core::string("relative/elsewhere")})
    {
        LogCapture log;
        EXPECT_FALSE(ReplaceCacheFolder(m_Root + "/data", destination)) << destination.c_str();
        EXPECT_FALSE(MoveCacheFile(m_Root + "/data", destination)) << destination.c_str();
        EXPECT_TRUE(AnyMessageContains(log, "destination is outside the cache folder"));
    }
    EXPECT_TRUE(Exists(victim + "/keep"));
    EXPECT_TRUE(Exists(m_Root + "/data"));
}

TEST_F(CacheFileOperationsTest, ReplaceSwapsTheFolderAndMakesItsParent)
{
    core::string staging = m_Root + "/staging";
    ASSERT_TRUE(CreateDirectoryRecursive(staging.c_str()));
    WriteFile(staging + "/new", "n");
    core::string target = m_Root + "/bundles/hero";
    EXPECT_TRUE(ReplaceCacheFolder(staging, target));
    EXPECT_TRUE(Exists(target + "/new"));

    ASSERT_TRUE(CreateDirectoryRecursive(staging.c_str()));
    WriteFile(staging + "/newer", "m");
    EXPECT_TRUE(ReplaceCacheFolder(staging, target));
    EXPECT_TRUE(Exists(target + "/newer"));
    EXPECT_FALSE(Exists(target + "/new"));
    EXPECT_EQ(EnsureFolderExists(m_Root + "/x/y"), m_Root + "/x/y");
    EXPECT_TRUE(FileEntry((m_Root + "/x/y").c_str()).DirectoryExists());
}
} // namespace
