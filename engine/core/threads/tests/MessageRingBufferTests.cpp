#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/MessageRingBuffer.h"
#include "engine/core/threads/Thread.h"

namespace
{
int32_t OffsetOf(const MessageRingBuffer& ring, void* header)
{
    return static_cast<int32_t>(static_cast<char*>(header) - ring.GetBufferStart());
}

TEST(MessageRingBuffer, ReservationMayNotEndOnTheReadOffset)
{
    MessageRingBuffer ring(16);
    void* first = ring.Reserve(4);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, OffsetOf(ring, first));
    int32_t length;
    std::memcpy(&length, first, 4);
    EXPECT_EQ(4, length);
    // 8 bytes taken; another 8 would end exactly on the read offset.
    EXPECT_EQ(nullptr, ring.Reserve(4));
    EXPECT_NE(nullptr, ring.Reserve(0)); // 4 bytes still fit
}

TEST(MessageRingBuffer, PayloadWrapsAroundTheEnd)
{
    MessageRingBuffer ring(16);
    ring.Commit(ring.Reserve(4), "abcd", 0, 4);
    EXPECT_EQ(8, ring.GetCommitOffset());
    ring.SetReadOffset(8); // the consumer took the first entry

    void* header = ring.Reserve(8); // header at 8, payload 12..15 then 0..3
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(8, OffsetOf(ring, header));
    ring.Commit(header, "12345678", 0, 8);
    EXPECT_EQ(4, ring.GetCommitOffset());
    EXPECT_EQ(0, std::memcmp(ring.GetBufferStart() + 12, "1234", 4));
    EXPECT_EQ(0, std::memcmp(ring.GetBufferStart(), "5678", 4));
}

TEST(MessageRingBuffer, RefusesEntriesThatDoNotFitAndWritesOutsideTheirEntry)
{
    MessageRingBuffer ring(16);
    ring.Commit(ring.Reserve(4), "abcd", 0, 4);
    ring.SetReadOffset(8);
    // 24 bytes wrap past the read offset of an otherwise empty buffer.
    EXPECT_EQ(nullptr, ring.Reserve(20));
    EXPECT_EQ(nullptr, ring.Reserve(-1));

    LogCapture capture;
    void* header = ring.Reserve(4);
    ASSERT_NE(nullptr, header);
    char before[16];
    std::memcpy(before, ring.GetBufferStart(), 16);
    ring.Write(header, "0123456789", 2, 4); // runs 2 bytes past the entry
    EXPECT_EQ(0, std::memcmp(before, ring.GetBufferStart(), 16));
    EXPECT_EQ(1u, capture.Count());
}

TEST(MessageRingBuffer, InvalidSizeIsRoundedUpToAPowerOfTwo)
{
    LogCapture capture;
    MessageRingBuffer ring(100);
    EXPECT_EQ(128, ring.GetSize());
    EXPECT_EQ(1u, capture.Count());
}

// Producers send (producer, sequence) pairs while the main thread consumes: every message
// arrives whole, once, and in each producer's order.
TEST(MessageRingBuffer, ManyProducersOneConsumer)
{
    MessageRingBuffer ring(256);
    const int producers = 3;
    const int perProducer = 5000;
    struct Message
    {
        int32_t producer;
        int32_t sequence;
        int32_t check;
    };
    struct Producer
    {
        MessageRingBuffer* ring;
        int32_t index;
    };
    Thread threads[producers];
    Producer contexts[producers];
    for (int i = 0; i < producers; ++i)
    {
        contexts[i] = Producer{&ring, i};
        threads[i].Run([](void* data) -> void* {
            Producer* p = static_cast<Producer*>(data);
            for (int32_t s = 0; s < perProducer; ++s)
            {
                void* header;
                while ((header = p->ring->Reserve(sizeof(Message))) == nullptr)
                    CurrentThread::Yield();
                Message m{p->index, s, p->index ^ s};
                p->ring->Commit(header, &m, 0, sizeof(m));
            }
            return nullptr;
        }, &contexts[i]);
    }

    std::vector<int32_t> next(producers, 0);
    int received = 0, bad = 0;
    const int32_t mask = ring.GetSize() - 1;
    while (received < producers * perProducer)
    {
        int32_t read = ring.GetReadOffset();
        if (read == ring.GetCommitOffset())
        {
            CurrentThread::Yield();
            continue;
        }
        int32_t length;
        std::memcpy(&length, ring.GetBufferStart() + read, 4);
        char bytes[sizeof(Message)];
        for (int32_t i = 0; i < length; ++i)
            bytes[i] = ring.GetBufferStart()[(read + 4 + i) & mask];
        Message m;
        std::memcpy(&m, bytes, sizeof(m));
        if (length != int32_t(sizeof(Message)) || m.producer < 0 || m.producer >= producers || m.sequence != next[m.producer] ||
            m.check != (m.producer ^ m.sequence))
            ++bad;
        else
            ++next[m.producer];
        ++received;
        ring.SetReadOffset(read + MessageRingBuffer::EntrySize(length));
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(0, bad);
}
} // namespace
