#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileCopyMove.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/MemoryFileSystem.h"

namespace
{
class MemoryFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        memory = GetFileSystem()->AcquireMemoryFileSystem();
        FileEntry("mem:/t").CreateAsDir();
    }
    void TearDown() override
    {
        FileEntry root("mem:/t");
        root.Delete(true);
        GetFileSystem()->ReleaseMemoryFileSystem();
    }

    static bool Write(const char* path, const std::string& text, uint32_t mode = kFileWrite)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.Open(path, mode, 0) && file.Write(text.size(), text.data(), written);
    }
    static std::string Read(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kFileRead, 0))
            return "<not opened>";
        std::string text(size_t(file.Size()), '\0');
        uint64_t bytesRead = 0;
        file.Read(text.size(), text.data(), bytesRead);
        return text.substr(0, size_t(bytesRead));
    }
    std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0)
    {
        FileEntryInfoList items(kMemTempAlloc);
        uint64_t totalSize = 0;
        memory->Enumerate(path, items, recursive, totalSize, flags);
        std::vector<std::string> paths;
        for (size_t i = 0; i < items.size(); ++i)
            paths.push_back(std::string(items[i].path) + (items[i].isDirectory ? "/" : ""));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    MemoryFileSystem* memory = nullptr;
};

TEST_F(MemoryFiles, MixedCaseNamesAreFoundUnderAnyCaseAndListedAsCreated)
{
    ASSERT_TRUE(Write("mem:/t/ReadMe.TXT", "hello"));
    EXPECT_EQ(Read("mem:/T/readme.txt"), "hello");
    EXPECT_TRUE(FileEntry("mem:/t/README.txt").FileExists());
    EXPECT_EQ(List("mem:/t", false), (std::vector<std::string>{"mem:/t/ReadMe.TXT"}));
    EXPECT_EQ(List("t", false), (std::vector<std::string>{"t/ReadMe.TXT"}));
}

TEST_F(MemoryFiles, ListingsFilterAndRecurse)
{
    FileEntry("mem:/t/Sub").CreateAsDir();
    for (const char* path : {"mem:/t/a.tmp", "mem:/t/.dot", "mem:/t/cvs", "mem:/t/Sub/deep"})
        Write(path, "x");
    EXPECT_EQ(List("mem:/t", false), (std::vector<std::string>{"mem:/t/.dot", "mem:/t/Sub/", "mem:/t/a.tmp", "mem:/t/cvs"}));
    EXPECT_EQ(List("mem:/t", true, kListSkipSpecialNames | kListSkipTempFiles), (std::vector<std::string>{"mem:/t/Sub/", "mem:/t/Sub/deep"}));
    EXPECT_EQ(List("mem:/t", true, kListSkipHiddenFiles | kListSkipFiles), (std::vector<std::string>{"mem:/t/Sub/"}));
    EXPECT_EQ(List("mem:/missing", false), std::vector<std::string>{});
}

TEST_F(MemoryFiles, ACopySharesItsSourceUntilTheCopyIsWritten)
{
    ASSERT_TRUE(Write("mem:/t/source", "original"));
    FileEntry source("mem:/t/source");
    FileEntry copy("mem:/t/copy");
    ASSERT_TRUE(memory->Copy(source, copy));
    ASSERT_TRUE(Write("mem:/t/copy", "changed copy"));
    EXPECT_EQ(Read("mem:/t/source"), "original");

    FileEntry second("mem:/t/second");
    ASSERT_TRUE(memory->Copy(source, second));
    ASSERT_TRUE(Write("mem:/t/source", "changed source"));
    EXPECT_EQ(Read("mem:/t/second"), "changed source");
    EXPECT_EQ(Read("mem:/t/copy"), "changed copy");
}

TEST_F(MemoryFiles, ASourceWrittenWhileItsCopySharesItOpensAgainOnceClosed)
{
    ASSERT_TRUE(Write("mem:/t/source", "original"));
    FileEntry source("mem:/t/source");
    FileEntry copy("mem:/t/copy");
    ASSERT_TRUE(CopyFileOrDirectory(source, copy, 0));
    ASSERT_TRUE(Write("mem:/t/source", "changed"));
    EXPECT_FALSE(source.IsLocked());
    EXPECT_EQ(Read("mem:/t/source"), "changed");
    EXPECT_TRUE(Write("mem:/t/source", "again", kFileAppend));

    // A reader of the copy still holds the shared data when the source's writer closes.
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/t/copy", kFileRead, 0));
    EXPECT_TRUE(Write("mem:/t/source", "third"));
    EXPECT_TRUE(source.IsLocked());
    reader.Close();
    EXPECT_FALSE(source.IsLocked());
    EXPECT_EQ(Read("mem:/t/source"), "third");
    EXPECT_EQ(Read("mem:/t/copy"), "third");
}

TEST_F(MemoryFiles, OneWriterAtATimeAndNoReaderWhileWriting)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/t/busy", kFileReadWrite, 0));
    EXPECT_TRUE(FileEntry("mem:/t/busy").IsLocked());
    FileAccessor other;
    EXPECT_FALSE(other.Open("mem:/t/busy", kFileAppend, 0));
    EXPECT_FALSE(other.Open("mem:/t/busy", kFileRead, 0));
    writer.Close();
    EXPECT_FALSE(FileEntry("mem:/t/busy").IsLocked());
    EXPECT_TRUE(other.Open("mem:/t/busy", kFileAppend, 0));
}

TEST_F(MemoryFiles, ReadAtTheEndAndSeekFromTheEnd)
{
    ASSERT_TRUE(Write("mem:/t/twenty", "0123456789abcdefghij"));
    FileAccessor file;
    ASSERT_TRUE(file.Open("mem:/t/twenty", kFileRead, 0));
    char buffer[8];
    uint64_t bytesRead = 99;
    EXPECT_TRUE(file.ReadAt(20, 8, buffer, bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_FALSE(file.ReadAt(21, 8, buffer, bytesRead));
    EXPECT_TRUE(file.Seek(10, kSeekEnd));
    EXPECT_EQ(file.Position(), 10u);
    EXPECT_TRUE(file.Read(3, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_FALSE(file.Seek(21, kSeekBegin));
    EXPECT_FALSE(file.Seek(-30, kSeekCurrent));
    EXPECT_FALSE(file.Seek(0, 7));
    uint64_t written = 0;
    EXPECT_FALSE(file.Write(1, "x", written));
}

TEST_F(MemoryFiles, AppendWritesAfterTheContentAndWriteEmptiesIt)
{
    ASSERT_TRUE(Write("mem:/t/log", "one"));
    ASSERT_TRUE(Write("mem:/t/log", "two", kFileAppend));
    EXPECT_EQ(Read("mem:/t/log"), "onetwo");
    ASSERT_TRUE(Write("mem:/t/log", "3"));
    EXPECT_EQ(Read("mem:/t/log"), "3");
}

TEST_F(MemoryFiles, DeletingAFolderNeedsRecursionOnlyForItsOwnChildren)
{
    FileEntry("mem:/t/dir").CreateAsDir();
    Write("mem:/t/dir-sibling", "s");
    FileEntry dir("mem:/t/dir");
    EXPECT_TRUE(dir.Delete(false));

    FileEntry("mem:/t/dir").CreateAsDir();
    Write("mem:/t/dir/child", "c");
    EXPECT_FALSE(dir.Delete(false));
    EXPECT_TRUE(FileEntry("mem:/t/dir/child").Exists());
    EXPECT_TRUE(dir.Delete(true));
    EXPECT_FALSE(FileEntry("mem:/t/dir/child").Exists());
    EXPECT_TRUE(FileEntry("mem:/t/dir-sibling").Exists());
    EXPECT_FALSE(FileEntry("mem:/").Delete(true));
}

TEST_F(MemoryFiles, MovingAFolderKeepsNamesBelowIt)
{
    FileEntry("mem:/t/Old").CreateAsDir();
    Write("mem:/t/Old/Inner.bin", "data");
    FileEntry from("mem:/t/old");
    FileEntry to("mem:/t/New");
    ASSERT_TRUE(memory->Move(from, to));
    EXPECT_FALSE(FileEntry("mem:/t/Old").Exists());
    EXPECT_EQ(Read("mem:/t/new/inner.bin"), "data");
    EXPECT_EQ(List("mem:/t/New", false), (std::vector<std::string>{"mem:/t/New/Inner.bin"}));

    // Not into itself, not onto an existing folder, not over a file being written.
    FileEntry inside("mem:/t/New/Sub");
    EXPECT_FALSE(memory->Move(to, inside));
    FileEntry("mem:/t/Folder").CreateAsDir();
    FileEntry folder("mem:/t/Folder");
    EXPECT_FALSE(memory->Move(to, folder));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/t/open", kFileWrite, 0));
    FileEntry open("mem:/t/open");
    FileEntry file("mem:/t/New/Inner.bin");
    EXPECT_FALSE(memory->Move(file, open));
}

TEST_F(MemoryFiles, OpenFilesKeepTheirDataAfterDelete)
{
    ASSERT_TRUE(Write("mem:/t/gone", "still here"));
    FileAccessor reader;
    ASSERT_TRUE(reader.Open("mem:/t/gone", kFileRead, 0));
    ASSERT_TRUE(FileEntry("mem:/t/gone").Delete(false));
    char buffer[16];
    uint64_t bytesRead = 0;
    EXPECT_TRUE(reader.Read(sizeof(buffer), buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "still here");
}

TEST_F(MemoryFiles, FoldersAttributesAndQuestionsWithoutDiskAnswers)
{
    FileEntry folder("mem:/t/only-folder");
    ASSERT_TRUE(folder.CreateAsDir());
    EXPECT_FALSE(folder.CreateAsDir());
    EXPECT_EQ(folder.error, kFileErrorAlreadyExists);
    FileAccessor file;
    EXPECT_FALSE(file.Open(folder, kFileRead, 0));
    EXPECT_EQ(file.GetEntry().error, kFileErrorOther);
    EXPECT_FALSE(file.Open(folder, kFileWrite, 0));

    Write("mem:/t/attributes", "a");
    FileEntry entry("mem:/t/attributes");
    EXPECT_TRUE(entry.SetAttributes(0x4, 0x4));
    EXPECT_TRUE(memory->HasAttribute4(entry));
    EXPECT_TRUE(entry.SetAttributes(0x4, 0));
    EXPECT_FALSE(memory->HasAttribute4(entry));
    core::string located;
    uint64_t offset = 0;
    uint64_t size = 0;
    EXPECT_FALSE(entry.Locate(located, offset, size));
    core::string parent;
    EXPECT_TRUE(memory->GetParent("mem:/t/attributes", parent));
    EXPECT_EQ(parent, "mem:/t");
    EXPECT_FALSE(memory->GetParent("mem:/nowhere/x", parent));
}

TEST(MemoryFileEntry, WrapsCallerMemoryAndOpensOnce)
{
    char bytes[] = "wrapped bytes";
    FileEntry entry = CreateMemoryFileEntry(kMemFile, kFileRead, bytes, sizeof(bytes) - 1, false);
    EXPECT_EQ(entry.handler, nullptr);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileRead, 0));
    EXPECT_EQ(file.Size(), sizeof(bytes) - 1);
    char buffer[32];
    uint64_t bytesRead = 0;
    EXPECT_TRUE(file.ReadAt(8, 5, buffer, bytesRead));
    EXPECT_EQ(std::string(buffer, bytesRead), "bytes");
    EXPECT_TRUE(file.Close());

    // The accessor took the entry over; neither the entry nor the accessor can open it again.
    EXPECT_EQ(entry.accessor, nullptr);
    EXPECT_FALSE(file.Open(entry, kFileRead, 0));

    void* owned = REDER_MALLOC(kMemFile, 4);
    std::memcpy(owned, "own!", 4);
    FileEntry ownedEntry = CreateMemoryFileEntry(kMemFile, kFileReadWrite, owned, 4, true);
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(ownedEntry, kFileReadWrite, 0));
    uint64_t written = 0;
    EXPECT_TRUE(writer.WriteAt(4, 4, "more", written));
    EXPECT_EQ(writer.Size(), 8u);
}
} // namespace
