#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/files/MemoryFileSystem.h"
#include "engine/files/tests/TempFolder.h"

namespace
{
// Memory files under "count:/" that remember which files were opened and closed.
class CountingFileSystem : public MemoryFileSystem
{
public:
    CountingFileSystem() : MemoryFileSystem("count:/") {}
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override
    {
        opens.push_back(entry.path);
        return MemoryFileSystem::Open(entry, mode, flags);
    }
    bool Close(FileEntry& entry) override
    {
        if (entry.handle != nullptr)
            closes.push_back(entry.path);
        return MemoryFileSystem::Close(entry);
    }
    std::vector<std::string> opens;
    std::vector<std::string> closes;
};

// A command that reports its status and its place in the completion order.
struct TrackedRead : AsyncReadCommand
{
    TrackedRead(const std::string& file, std::vector<std::string>* order, Semaphore* finished) : order(order), finished(finished)
    {
        path = file.c_str();
        buffer = bytes;
        size = sizeof(bytes);
        callback = [](AsyncReadCommand* command, int32_t result) {
            TrackedRead* self = static_cast<TrackedRead*>(command);
            self->result = result;
            if (self->order != nullptr)
                self->order->push_back(self->path.c_str());
            self->finished->Signal();
        };
    }
    char bytes[4] = {};
    int32_t result = -1;
    std::vector<std::string>* order;
    Semaphore* finished;
};

class AsyncReads : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetFileSystem()->Mount(&counting));
        for (int i = 0; i < 11; ++i)
            WriteFile(Name(i), "abcd");
        counting.opens.clear();
        counting.closes.clear();
    }
    void TearDown() override { GetFileSystem()->Unmount(&counting); }

    static std::string Name(int i) { return "count:/f" + std::to_string(i); }
    static void WriteFile(const std::string& path, const std::string& text)
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open(path.c_str(), kFileWrite, 0));
        ASSERT_TRUE(file.Write(text.size(), text.data(), written));
    }
    int32_t ReadNow(AsyncReadManager& manager, const std::string& path)
    {
        TrackedRead read(path, nullptr, &finished);
        manager.Request(&read);
        finished.WaitForSignal();
        return read.result;
    }

    CountingFileSystem counting;
    Semaphore finished;
};

TEST_F(AsyncReads, HighPriorityCommandsQueuedMeanwhileAreReadFirst)
{
    AsyncReadManager manager;
    std::vector<std::string> order;
    Semaphore started;
    Semaphore release;
    // Holds the thread inside its callback while the others are queued.
    struct Blocker : AsyncReadCommand
    {
        Semaphore* started;
        Semaphore* release;
    } blocker;
    blocker.path = Name(0).c_str();
    blocker.buffer = nullptr;
    blocker.size = 0;
    blocker.started = &started;
    blocker.release = &release;
    blocker.callback = [](AsyncReadCommand* command, int32_t) {
        Blocker* self = static_cast<Blocker*>(command);
        self->started->Signal();
        self->release->WaitForSignal();
    };
    manager.Request(&blocker);
    started.WaitForSignal();

    TrackedRead first(Name(1), &order, &finished);
    TrackedRead second(Name(2), &order, &finished);
    TrackedRead urgent(Name(3), &order, &finished);
    urgent.highPriority = 1;
    manager.Request(&first);
    manager.Request(&second);
    manager.Request(&urgent);
    EXPECT_EQ(urgent.status.load(), kAsyncReadQueued);
    release.Signal();
    for (int i = 0; i < 3; ++i)
        finished.WaitForSignal();
    EXPECT_EQ(order, (std::vector<std::string>{Name(3), Name(1), Name(2)}));
    EXPECT_EQ(urgent.result, kAsyncReadDone);
    EXPECT_EQ(std::string(urgent.bytes, 4), "abcd");
}

TEST_F(AsyncReads, TheEleventhFileClosesTheLeastRecentlyUsedOne)
{
    AsyncReadManager manager;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(ReadNow(manager, Name(i)), kAsyncReadDone);
    EXPECT_EQ(counting.opens.size(), 10u);
    EXPECT_TRUE(counting.closes.empty());

    ReadNow(manager, Name(10));
    EXPECT_EQ(counting.closes, (std::vector<std::string>{Name(0)}));
    ReadNow(manager, Name(1));   // cached: no new open, and now recently used
    EXPECT_EQ(counting.opens.size(), 11u);
    ReadNow(manager, Name(0));
    EXPECT_EQ(counting.closes, (std::vector<std::string>{Name(0), Name(2)}));

    manager.CloseCachedFile(Name(5).c_str());
    manager.CloseCachedFile("count:/not-cached");
    EXPECT_EQ(counting.closes, (std::vector<std::string>{Name(0), Name(2), Name(5)}));
}

TEST_F(AsyncReads, ReadingStopsAtTheFirstShortRange)
{
    WriteFile("count:/ranges", std::string(100, 'r'));
    AsyncReadManager manager;
    char first[10] = {};
    char second[10] = {};
    char third[10] = {};
    const AsyncReadRange ranges[] = {{first, 0, 10}, {second, 150, 10}, {third, 20, 10}};
    TrackedRead read("count:/ranges", nullptr, &finished);
    read.ranges = ranges;
    read.rangeCount = 3;
    manager.Request(&read);
    finished.WaitForSignal();
    EXPECT_EQ(read.result, kAsyncReadFailed);
    EXPECT_EQ(std::string(first, 10), std::string(10, 'r'));
    EXPECT_EQ(std::string(third, 10), std::string(10, '\0'));
}

TEST_F(AsyncReads, StatusIsStoredWhenThereIsNoCallback)
{
    AsyncReadManager manager;
    char bytes[4] = {};
    AsyncReadCommand plain;
    plain.path = Name(4).c_str();
    plain.buffer = bytes;
    plain.size = 4;
    AsyncReadCommand cancelled;
    cancelled.path = Name(5).c_str();
    cancelled.cancelled = 1;
    manager.Request(&plain);
    manager.Request(&cancelled);
    // Commands of one priority finish in order: once this one is done, so are the others.
    ReadNow(manager, Name(6));
    EXPECT_EQ(plain.status.load(), kAsyncReadDone);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    EXPECT_EQ(cancelled.status.load(), kAsyncReadFailed);
    EXPECT_EQ(counting.opens, (std::vector<std::string>{Name(4), Name(6)}));
}

TEST_F(AsyncReads, AMissingFileIsReportedEachTimeItIsAskedFor)
{
    AsyncReadManager manager;
    LogCapture log;
    EXPECT_EQ(ReadNow(manager, "count:/missing"), kAsyncReadFailed);
    EXPECT_EQ(ReadNow(manager, "count:/missing"), kAsyncReadFailed);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Could not open file count:/missing for read", "Could not open file count:/missing for read"}));
}

TEST_F(AsyncReads, SyncRequestReadsOnTheCallingThread)
{
    AsyncReadManager manager;
    char bytes[3] = {};
    AsyncReadCommand command;
    command.path = Name(7).c_str();
    command.buffer = bytes;
    command.size = 3;
    command.offset = 1;
    manager.SyncRequest(&command);
    EXPECT_EQ(command.status.load(), kAsyncReadDone);
    EXPECT_EQ(std::string(bytes, 3), "bcd");
    command.offset = 2;
    manager.SyncRequest(&command);
    EXPECT_EQ(command.status.load(), kAsyncReadFailed);
}

TEST(AsyncReadManagerGlobal, CreatedAndDestroyedOnce)
{
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
    CreateAsyncReadManager();
    AsyncReadManager* manager = GetAsyncReadManager();
    ASSERT_NE(manager, nullptr);
    CreateAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), manager);

    TempFolder disk;
    disk.Write("local.bin", "local bytes");
    char bytes[5] = {};
    AsyncReadCommand command;
    command.path = disk.Path("local.bin").c_str();
    command.buffer = bytes;
    command.size = 5;
    command.offset = 6;
    manager->SyncRequest(&command);
    EXPECT_EQ(std::string(bytes, 5), "bytes");
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
}
} // namespace
