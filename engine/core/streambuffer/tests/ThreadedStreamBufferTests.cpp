#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/streambuffer/ThreadedStreamBuffer.h"

namespace
{
std::vector<uint8_t> MakePattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (uint8_t& b : bytes)
    {
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 16);
    }
    return bytes;
}

std::atomic<int> g_FatalCount{0};
void CountStreamFatal(const LogRecord&) { g_FatalCount.fetch_add(1); }

struct FatalCounter
{
    FatalCounter() : previous(GetFatalErrorFunction())
    {
        g_FatalCount = 0;
        SetFatalErrorFunction(CountStreamFatal);
    }
    ~FatalCounter() { SetFatalErrorFunction(previous); }
    FatalErrorFunction previous;
};
}

TEST(ThreadedStreamBuffer, RingCarriesLargeBlockInChunksWhileReaderDrains)
{
    const int32_t kRing = 256 * 1024, kBlock = 1024 * 1024, kChunk = 64 * 1024;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, kRing, kMemDefault);
    const std::vector<uint8_t> sent = MakePattern(kBlock);
    std::vector<uint8_t> received(kBlock);

    // Twice, with an odd-sized value between, so that the second block's chunks wrap elsewhere.
    std::thread reader([&] {
        for (int i = 0; i < 2; ++i)
        {
            buffer.ReadStreamingData(received.data(), kBlock, 16, kChunk);
            EXPECT_EQ(received, sent);
            EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 0xC0FFEEu + i);
            buffer.ReadReleaseData();
        }
    });
    for (int i = 0; i < 2; ++i)
    {
        buffer.WriteStreamingData(sent.data(), kBlock, 16, kChunk);
        buffer.WriteValueType<uint32_t>(0xC0FFEEu + i);
        buffer.WriteSubmitData();
    }
    reader.join();
}

TEST(ThreadedStreamBuffer, RequestPastTheEndRestartsAtZeroOnBothSides)
{
    // 64-byte ring: after 48 bytes a 32-byte request does not fit in the tail and restarts at 0.
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    struct Bytes16 { uint8_t b[16]; };
    struct Bytes32 { uint8_t b[32]; };
    for (uint8_t i = 0; i < 3; ++i)
    {
        buffer.WriteValueType(Bytes16{{i}});
        buffer.WriteSubmitData();
        EXPECT_EQ(buffer.ReadValueType<Bytes16>().b[0], i);
        buffer.ReadReleaseData();
    }
    buffer.WriteValueType(Bytes32{{9}});
    buffer.WriteSubmitData();
    const uint8_t* ring = static_cast<const uint8_t*>(buffer.GetReadBuffer());
    EXPECT_EQ(ring[0], 9) << "the wrapped request starts at offset 0";
    EXPECT_EQ(buffer.ReadValueType<Bytes32>().b[0], 9);
}

TEST(ThreadedStreamBuffer, GrowableRecordingReadsBackOnTheSameThread)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    buffer.WriteStreamingData(ten, 10, 4, 4096);
    EXPECT_EQ(buffer.GetAllocatedSize(), 4 + 12);
    const std::vector<uint8_t> more = MakePattern(5000);
    buffer.WriteStreamingData(more.data(), 5000, 4, 4096);
    buffer.WriteSubmitData();

    // Same-thread reading of the recording.
    uint8_t tenBack[10];
    std::vector<uint8_t> moreBack(5000);
    buffer.ReadStreamingData(tenBack, 10, 4, 4096);
    buffer.ReadStreamingData(moreBack.data(), 5000, 4, 4096);
    EXPECT_EQ(std::vector<uint8_t>(tenBack, tenBack + 10), std::vector<uint8_t>(ten, ten + 10));
    EXPECT_EQ(moreBack, more);
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsTo4096ThenDoubles)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    buffer.GetWritePointer(10, 4);
    EXPECT_EQ(buffer.GetCapacity(), 4096);
    buffer.GetWritePointer(4084, 4);
    EXPECT_EQ(buffer.GetCapacity(), 4096) << "exactly full";
    buffer.GetWritePointer(1, 4);
    EXPECT_EQ(buffer.GetCapacity(), 8192);
    buffer.GetWritePointer(20000, 4);
    EXPECT_EQ(buffer.GetCapacity(), 4100 + 20000) << "a request beyond twice the size is taken whole";
}

TEST(ThreadedStreamBuffer, ReadViewReadsExactlyItsBytesAndRefusesMore)
{
    const std::vector<uint8_t> data = MakePattern(100);
    ThreadedStreamBuffer view(data.data(), 100);
    std::vector<uint8_t> back(100);
    for (int i = 0; i < 25; ++i)
        std::memcpy(&back[i * 4], view.GetReadPointer(4, 4), 4);
    EXPECT_EQ(back, data);

    LogCapture capture;
    EXPECT_EQ(view.GetReadPointer(4, 4), nullptr);
    EXPECT_EQ(view.ReadValueType<uint32_t>(), 0u);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(view.GetWritePointer(4, 4), nullptr) << "a view cannot be written";
}

TEST(ThreadedStreamBuffer, OversizedRequestIsFatalNotADeadlock)
{
    FatalCounter fatal;
    LogCapture capture;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024, kMemDefault);
    struct Bytes400 { uint8_t b[400]; };
    struct Bytes600 { uint8_t b[600]; };
    buffer.WriteValueType(Bytes400{});
    buffer.WriteSubmitData();
    buffer.ReadValueType<Bytes400>();
    buffer.ReadReleaseData();
    // 600 bytes would wrap at offset 400 and wait for 600 consumed bytes of a lap holding 400.
    buffer.WriteValueType(Bytes600{});
    EXPECT_EQ(g_FatalCount, 1);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.Records()[0].message.find("larger than the largest single block of 512 bytes"), std::string::npos);

    // A chunk size above the limit is reported once per side and both go on in 512-byte chunks.
    const std::vector<uint8_t> sent = MakePattern(3000);
    std::vector<uint8_t> received(3000);
    std::thread reader([&] { buffer.ReadStreamingData(received.data(), 3000, 4, 4096); });
    buffer.WriteStreamingData(sent.data(), 3000, 4, 4096);
    reader.join();
    EXPECT_EQ(received, sent);
    EXPECT_EQ(g_FatalCount, 3);
}

namespace
{
ThreadedStreamBuffer* g_Buffer = nullptr;
int g_SpinRounds = 0;
int g_SpinRoundsAtBlock = -1;
std::vector<bool> g_ReaderNotifications;

bool CountSpin()
{
    ++g_SpinRounds;
    return false;
}

// Runs on the reader thread just before it blocks: the data it waits for is written right here,
// so the wake-up through the semaphore is exercised on a single thread.
void WriteWhenReaderBlocks(bool waiting)
{
    g_ReaderNotifications.push_back(waiting);
    if (!waiting)
        return;
    g_SpinRoundsAtBlock = g_SpinRounds;
    g_Buffer->WriteValueType<uint32_t>(77);
    g_Buffer->WriteSubmitData();
}
}

TEST(ThreadedStreamBuffer, ReaderSpinsTenThousandRoundsThenBlocksUntilWoken)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 1024, kMemDefault);
    g_Buffer = &buffer;
    g_SpinRounds = 0;
    g_ReaderNotifications.clear();
    buffer.SetReaderSpinHook(CountSpin);
    buffer.SetReaderWaitNotification(WriteWhenReaderBlocks);

    EXPECT_EQ(buffer.ReadValueType<uint32_t>(), 77u);
    EXPECT_EQ(g_SpinRoundsAtBlock, ThreadedStreamBuffer::kSpinRoundsBeforeBlocking);
    EXPECT_EQ(g_ReaderNotifications, (std::vector<bool>{true, false}));
}

namespace
{
std::atomic<int> g_WriterBlocked{0};
void NoteWriterWait(bool waiting)
{
    if (waiting)
        g_WriterBlocked.fetch_add(1);
}
}

TEST(ThreadedStreamBuffer, FullRingBlocksWriterUntilReaderConsumes)
{
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    g_WriterBlocked = 0;
    buffer.SetWriterWaitNotification(NoteWriterWait);
    std::thread writer([&] {
        for (uint32_t i = 0; i < 100; ++i)
        {
            buffer.WriteValueType(i);
            buffer.WriteSubmitData();
        }
    });
    while (g_WriterBlocked.load() == 0)
        std::this_thread::yield(); // the writer parks itself once the 64 slots are full
    for (uint32_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(buffer.ReadValueType<uint32_t>(), i);
        buffer.ReadReleaseData();
    }
    writer.join();
}
