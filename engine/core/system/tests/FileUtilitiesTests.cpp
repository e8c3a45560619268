#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/File.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/system/LocalCoreFileSystem.h"
#include "engine/core/system/RandomBytes.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/time/Clock.h"
#include "tests/support/TestRunFolder.h"

namespace
{
class FileUtilities : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = TestRunFolder() + "/reder-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
    }
    void TearDown() override
    {
        SetCoreFileSystem(nullptr);
        DeletePathRecursively(m_Root.c_str());
    }
    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }
    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(WriteBufferToFile(text.data(), text.size(), Path(relative).c_str()));
    }

    std::string m_Root;
};

std::vector<std::string> ToStrings(const dynamic_array<core::string>& entries)
{
    std::vector<std::string> result;
    for (const core::string& entry : entries)
        result.emplace_back(entry.c_str(), entry.size());
    return result;
}

// Records the folders the local disk is asked to create.
class RecordingFileSystem : public LocalCoreFileSystem
{
public:
    bool CreateAsDir(const char* path, uint32_t& error) override
    {
        created.emplace_back(path);
        return LocalCoreFileSystem::CreateAsDir(path, error);
    }
    std::vector<std::string> created;
};

TEST_F(FileUtilities, CreateDirectoryRecursiveMakesEveryLevelInOrder)
{
    RecordingFileSystem recording;
    SetCoreFileSystem(&recording);
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c").c_str()));
    EXPECT_EQ(recording.created, (std::vector<std::string>{Path("a"), Path("a/b"), Path("a/b/c")}));
    EXPECT_TRUE(DirectoryExists(Path("a/b/c").c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c/").c_str()));   // exists already
    EXPECT_EQ(recording.created.size(), 3u);
}

TEST_F(FileUtilities, CreateDirectoryOnFilesAndFailures)
{
    Write("file", "x");
    LogCapture capture;
    EXPECT_FALSE(CreateDirectory(Path("file").c_str()));
    EXPECT_EQ(capture.ConsoleText(), "");   // refused without printing
    EXPECT_FALSE(CreateDirectoryAt(Path("file").c_str(), true));

    EXPECT_FALSE(CreateDirectory(Path("file/sub").c_str()));
    EXPECT_NE(capture.ConsoleText().find("CreateDirectory '" + Path("file/sub") + "' failed:  (current dir: "), std::string::npos);
    EXPECT_FALSE(CreateDirectoryRecursive(Path("file/sub/deeper").c_str()));

    EXPECT_TRUE(CreateDirectoryAt(Path("plain").c_str(), false));
    EXPECT_FALSE(CreateDirectoryAt(Path("x/y").c_str(), false));
    EXPECT_TRUE(CreateDirectoryAt(Path("x/y").c_str(), true));
}

TEST_F(FileUtilities, ExistenceTestsAndRelativePaths)
{
    Write("file", "abc");
    EXPECT_TRUE(FileExists(Path("file").c_str()));
    EXPECT_FALSE(DirectoryExists(Path("file").c_str()));
    EXPECT_TRUE(DirectoryExists(m_Root.c_str()));
    EXPECT_FALSE(FileExists(m_Root.c_str()));
    EXPECT_FALSE(PathExists(""));
    EXPECT_FALSE(PathExists(Path("missing").c_str()));
    EXPECT_EQ(QueryFileSize(Path("file").c_str()), 3u);
    EXPECT_TRUE(PathIsAbsolute("/x"));
    EXPECT_FALSE(PathIsAbsolute("x"));

    const core::string previous = CurrentDirectory();
    ChangeCurrentDirectory(m_Root.c_str());
    EXPECT_EQ(MakeAbsolutePath("file"), Path("file").c_str());
    EXPECT_TRUE(FileExists("file"));
    ChangeCurrentDirectory(previous.c_str());
    EXPECT_FALSE(ApplicationParentFolder().empty());
}

TEST_F(FileUtilities, EmptyFilesDeletionAndWholeFileReads)
{
    EXPECT_TRUE(CreateEmptyFile(Path("empty").c_str()));
    EXPECT_TRUE(CreateEmptyFile(Path("empty").c_str()));   // an existing file counts
    EXPECT_FALSE(CreateEmptyFile(m_Root.c_str()));

    core::string text("stale");
    EXPECT_TRUE(ReadFileIntoString(text, Path("empty").c_str()));
    EXPECT_TRUE(text.empty());
    text = "stale";
    EXPECT_FALSE(ReadFileIntoString(text, Path("missing").c_str()));
    EXPECT_TRUE(text.empty());

    Write("data", "0123456789");
    EXPECT_TRUE(ReadFileIntoString(text, Path("data").c_str()));
    EXPECT_EQ(text, "0123456789");
    char part[4] = {};
    EXPECT_TRUE(ReadFromFile(Path("data").c_str(), part, 6, 4));
    EXPECT_EQ(std::string(part, 4), "6789");
    EXPECT_FALSE(ReadFromFile(Path("data").c_str(), part, 8, 4));   // short read is a failure

    ASSERT_TRUE(CreateDirectoryRecursive(Path("tree/inner").c_str()));
    Write("tree/inner/f", "x");
    EXPECT_FALSE(DeletePath(Path("missing").c_str(), true));
    EXPECT_FALSE(DeletePath(Path("tree").c_str(), false));
    EXPECT_TRUE(FileExists(Path("tree/inner/f").c_str()));
    EXPECT_TRUE(DeletePath(Path("tree").c_str(), true));
    EXPECT_FALSE(PathExists(Path("tree").c_str()));
}

TEST_F(FileUtilities, ListFolderForms)
{
    ASSERT_TRUE(CreateDirectory(Path("dir").c_str()));
    Write("dir/b", "");
    Write("dir/a", "");
    ASSERT_TRUE(CreateDirectory(Path("dir/sub").c_str()));

    dynamic_array<core::string> entries;
    ASSERT_TRUE(ListFolder(Path("dir").c_str(), entries, kListRelativeToRoot, m_Root.c_str(), 0));
    EXPECT_EQ(ToStrings(entries), (std::vector<std::string>{"dir/a", "dir/b", "dir/sub"}));
    ASSERT_TRUE(ListFolder(Path("dir").c_str(), entries, kListRelativeToRoot, m_Root.c_str(), 0));
    EXPECT_EQ(entries.size(), 3u);   // a set: no duplicates

    entries.clear();
    ASSERT_TRUE(ListFolder(Path("dir").c_str(), entries, kListAbsolute, nullptr, 0x0A));   // folders only
    EXPECT_EQ(ToStrings(entries), (std::vector<std::string>{Path("dir/sub")}));

    // A root that is not a prefix, or only a prefix of a name, leaves the entries unchanged.
    entries.clear();
    ASSERT_TRUE(ListFolder(Path("dir").c_str(), entries, kListRelativeToRoot, Path("di").c_str(), 0x0A));
    EXPECT_EQ(ToStrings(entries), (std::vector<std::string>{Path("dir/sub")}));
    entries.clear();
    ASSERT_TRUE(ListFolder(Path("dir").c_str(), entries, kListRelativeToRoot, "/elsewhere", 0x0A));
    EXPECT_EQ(ToStrings(entries), (std::vector<std::string>{Path("dir/sub")}));

    const core::string previous = CurrentDirectory();
    ChangeCurrentDirectory(Path("dir/").c_str());
    entries.clear();
    ASSERT_TRUE(ListFolder(".", entries, kListRelativeToCurrentDirectory, nullptr, 0x0A));
    ChangeCurrentDirectory(previous.c_str());
    EXPECT_EQ(ToStrings(entries), (std::vector<std::string>{"./sub"}));

    EXPECT_FALSE(ListFolder(Path("missing").c_str(), entries, kListAbsolute, nullptr, 0));
}

TEST_F(FileUtilities, TemporaryCacheDirectory)
{
    const std::string base = Path("cache-");
    const core::string created = CreateTemporaryCacheDirectory(base.c_str(), 3);
    ASSERT_EQ(created.size(), base.size() + 32);
    EXPECT_EQ(std::string(created.c_str()).substr(0, base.size()), base);
    EXPECT_TRUE(DirectoryExists(created.c_str()));
    EXPECT_TRUE(CreateTemporaryCacheDirectory(base.c_str(), 0).empty());

    LogCapture capture;
    const std::string unreachable = Path("missing/cache-");
    EXPECT_TRUE(CreateTemporaryCacheDirectory(unreachable.c_str(), 2).empty());
    int failures = 0;
    for (const CapturedLogRecord& record : capture.Records())
    {
        if (record.message.starts_with("Failed to create temporary cache directory '" + unreachable))
        {
            EXPECT_EQ(record.mode, kScriptingWarning);
            ++failures;
        }
    }
    EXPECT_EQ(failures, 2);
}

TEST_F(FileUtilities, FileStreamsAndLocks)
{
    File file;
    ASSERT_TRUE(file.Open(Path("stream").c_str(), kFileWrite));
    EXPECT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(Path("stream").c_str(), kFileRead));
    EXPECT_EQ(file.GetLength(), 11u);
    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(6, buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.GetPosition(), 11u);

    EXPECT_FALSE(IsPathLocked(Path("stream").c_str()));
    ASSERT_TRUE(file.Lock(kFileLockExclusive));
    EXPECT_TRUE(IsPathLocked(Path("stream").c_str()));
    EXPECT_TRUE(IsPathLocked(m_Root.c_str()));   // a folder is locked when a file inside is
    file.Close();
    EXPECT_FALSE(IsPathLocked(m_Root.c_str()));
}

// Fails every open a given number of times, and can make closing fail.
class FlakyFileSystem : public LocalCoreFileSystem
{
public:
    class FailingClose final : public CoreOpenFile
    {
    public:
        bool Read(uint64_t, void*, uint64_t& bytesRead) override { bytesRead = 0; return false; }
        bool ReadAt(uint64_t, uint64_t, void*, uint64_t& bytesRead) override { bytesRead = 0; return false; }
        bool Write(uint64_t, const void*, uint64_t& bytesWritten) override { bytesWritten = 0; return false; }
        uint64_t Size() override { return 0; }
        bool Lock(uint32_t) override { return false; }
        bool Close() override { return false; }
    };

    CoreOpenFile* Open(const char* path, int32_t mode, int32_t flags) override
    {
        ++attempts;
        if (attempts <= failuresBeforeSuccess)
            return nullptr;
        if (failClose)
            return REDER_NEW(FailingClose, kMemResource)();
        return LocalCoreFileSystem::Open(path, mode, flags);
    }

    int attempts = 0;
    int failuresBeforeSuccess = 1 << 30;
    bool failClose = false;
};

class FileRetry : public FileUtilities
{
protected:
    void SetUp() override
    {
        FileUtilities::SetUp();
        SetClock(&m_Clock);
        SetCoreFileSystem(&m_FileSystem);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        FileUtilities::TearDown();
    }

    ManualClock m_Clock;
    FlakyFileSystem m_FileSystem;
};

TEST_F(FileRetry, RetriedOpenWaitsFourTimesBeforeGivingUp)
{
    File file;
    EXPECT_FALSE(file.Open(Path("never").c_str(), kFileRead, kFileFlagRetryOpen));
    EXPECT_EQ(m_FileSystem.attempts, 5);
    EXPECT_EQ(GetClock().GetNanoseconds(), 800000000u);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileRetry, OpenWithoutRetryTriesOnceAndRetryStopsAtSuccess)
{
    File file;
    EXPECT_FALSE(file.Open(Path("never").c_str(), kFileRead));
    EXPECT_EQ(m_FileSystem.attempts, 1);
    EXPECT_EQ(GetClock().GetNanoseconds(), 0u);

    m_FileSystem.attempts = 0;
    m_FileSystem.failuresBeforeSuccess = 2;
    EXPECT_TRUE(file.Open(Path("created").c_str(), kFileWrite, kFileFlagRetryOpen));
    EXPECT_EQ(m_FileSystem.attempts, 3);
    EXPECT_EQ(GetClock().GetNanoseconds(), 400000000u);
}

TEST_F(FileRetry, FailedCloseIsLoggedAndTheFileReleased)
{
    m_FileSystem.failuresBeforeSuccess = 0;
    m_FileSystem.failClose = true;
    File file;
    ASSERT_TRUE(file.Open(Path("x").c_str(), kFileRead));
    LogCapture capture;
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    const std::vector<CapturedLogRecord> records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "Closing file " + Path("x"));
    EXPECT_EQ(records[0].mode, kError);
    EXPECT_EQ(records[0].line, 483);
}

TEST(TimeTicks, UnixEpochAndNow)
{
    int64_t ticks = -1;
    UnixSecondsToTicks(0, ticks);
    EXPECT_EQ(ticks, 621355968000000000);
    UnixSecondsToTicks(86400, ticks);
    EXPECT_EQ(ticks, 621355968000000000 + 864000000000);

    // 2020-01-01 and 2100-01-01 as seconds since 1970.
    int64_t earliest = 0;
    int64_t latest = 0;
    UnixSecondsToTicks(1577836800, earliest);
    UnixSecondsToTicks(4102444800, latest);
    const int64_t now = GetCurrentTimeTicks();
    EXPECT_GT(now, earliest);
    EXPECT_LT(now, latest);
}

TEST(RandomBytes, FillsTheBuffer)
{
    EXPECT_TRUE(ReadRandomBytes(nullptr, 0));
    uint8_t first[32] = {};
    uint8_t second[32] = {};
    ASSERT_TRUE(ReadRandomBytes(first, sizeof(first)));
    ASSERT_TRUE(ReadRandomBytes(second, sizeof(second)));
    EXPECT_NE(std::memcmp(first, second, sizeof(first)), 0);
}
}
