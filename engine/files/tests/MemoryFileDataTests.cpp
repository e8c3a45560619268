#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include "engine/core/memory/Memory.h"
#include "engine/files/MultiBlocksMemoryFileData.h"
#include "engine/files/RingBufferMemoryFileData.h"
#include "engine/files/SingleBlockMemoryFileData.h"

namespace
{
// Owns one reference for the test's lifetime.
template<class Data>
struct Held
{
    template<class... Args>
    explicit Held(Args&&... args) : data(REDER_NEW(Data, kMemFile)(kMemFile, std::forward<Args>(args)...)) {}
    ~Held() { data->Release(); }
    Data* operator->() const { return data; }
    Data* data;
};

std::string ReadString(MemoryFileData& data, uint64_t offset, uint64_t size)
{
    std::string text(size_t(size), '?');
    text.resize(size_t(data.ReadData(offset, size, text.data())));
    return text;
}

constexpr uint64_t kRingBlock = RingBufferMemoryFileData::kRingBlockSize;
}

TEST(MultiBlocksMemoryFileData, AWriteFarBeyondTheEndReadsAsZerosBeforeIt)
{
    Held<MultiBlocksMemoryFileData> data;
    EXPECT_EQ(data->WriteData(20000, 1, "x"), 1u);
    EXPECT_EQ(data->GetDataSize(), 20001u);
    EXPECT_EQ(ReadString(*data.data, 0, 20000), std::string(20000, '\0'));
    EXPECT_EQ(ReadString(*data.data, 19999, 10), std::string("\0x", 2));
    EXPECT_EQ(data->ReadData(20002, 1, nullptr), 0u);
}

TEST(MultiBlocksMemoryFileData, ShrinkingForgetsTheCutBytes)
{
    Held<MultiBlocksMemoryFileData> data;
    const std::string text(9000, 'y');
    data->WriteData(0, text.size(), text.data());
    data->SetDataSize(10);
    data->SetDataSize(9000);
    EXPECT_EQ(ReadString(*data.data, 0, 9000), std::string(10, 'y') + std::string(8990, '\0'));
}

TEST(MultiBlocksMemoryFileData, LockDataCopiesOnlyWhenTheContentSpansBlocks)
{
    Held<MultiBlocksMemoryFileData> small;
    small->WriteData(0, 3, "abc");
    char* block = static_cast<char*>(small->LockData());
    block[0] = 'A';
    small->UnlockData(block);
    EXPECT_EQ(ReadString(*small.data, 0, 3), "Abc");

    Held<MultiBlocksMemoryFileData> large;
    const std::string text(10000, 'q');
    large->WriteData(0, text.size(), text.data());
    char* copy = static_cast<char*>(large->LockData());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, text.size()), text);
    copy[0] = 'Z';
    large->UnlockData(copy);
    EXPECT_EQ(ReadString(*large.data, 0, 1), "q");
}

TEST(MultiBlocksMemoryFileData, CloneIsIndependent)
{
    Held<MultiBlocksMemoryFileData> data;
    data->WriteData(9000, 3, "abc");
    MemoryFileData* clone = data->CloneData();
    data->WriteData(9000, 3, "xyz");
    EXPECT_EQ(clone->GetDataSize(), 9003u);
    EXPECT_EQ(ReadString(*clone, 9000, 3), "abc");
    clone->Release();
}

TEST(SingleBlockMemoryFileData, ForeignMemoryIsNeverOutgrown)
{
    char foreign[100];
    std::memset(foreign, '.', sizeof(foreign));
    Held<SingleBlockMemoryFileData> data(foreign, uint64_t(sizeof(foreign)), false);
    const std::string fifty(50, 'w');
    EXPECT_EQ(data->WriteData(80, 50, fifty.data()), 20u);
    EXPECT_EQ(data->WriteData(100, 1, "w"), 0u);
    EXPECT_EQ(data->GetDataSize(), 100u);
    EXPECT_EQ(std::string(foreign + 78, 4), "..ww");
}

TEST(SingleBlockMemoryFileData, GapsAndGrowthReadAsZeros)
{
    Held<SingleBlockMemoryFileData> data;
    data->WriteData(0, 2, "ab");
    data->WriteData(10, 1, "z");
    EXPECT_EQ(ReadString(*data.data, 0, 11), std::string("ab") + std::string(8, '\0') + "z");
    data->SetDataSize(4);
    data->SetDataSize(12);
    EXPECT_EQ(ReadString(*data.data, 0, 12), std::string("ab") + std::string(10, '\0'));
}

TEST(SingleBlockMemoryFileData, AdoptedMemoryGrowsAndIsFreedWithTheData)
{
    void* memory = REDER_MALLOC(kMemFile, 4);
    std::memcpy(memory, "abcd", 4);
    Held<SingleBlockMemoryFileData> data(memory, uint64_t(4), true);
    EXPECT_EQ(data->WriteData(4, 4, "efgh"), 4u);
    EXPECT_EQ(ReadString(*data.data, 0, 8), "abcdefgh");
    MemoryFileData* clone = data->CloneData();
    EXPECT_EQ(ReadString(*clone, 0, 8), "abcdefgh");
    clone->Release();
}

TEST(RingBufferMemoryFileData, ReadersSeeWholeBlocksThenTheRestAfterFinishing)
{
    Held<RingBufferMemoryFileData> ring;
    const std::string block(kRingBlock, 'r');
    char buffer[16];
    EXPECT_EQ(ring->WriteData(0, 100, block.data()), 100u);
    EXPECT_EQ(ring->ReadData(0, 10, buffer), 0u);
    ring->WriteData(0, kRingBlock, block.data());
    EXPECT_EQ(ring->GetDataSize(), kRingBlock);
    EXPECT_EQ(ring->ReadData(kRingBlock - 4, 16, buffer), 4u);
    ring->Finish();
    EXPECT_EQ(ring->GetDataSize(), kRingBlock + 100);
    EXPECT_EQ(ring->ReadData(kRingBlock + 90, 16, buffer), 10u);
    EXPECT_EQ(ring->WriteData(0, 1, "x"), 0u);

    ring->ReleaseConsumedData(kRingBlock);
    EXPECT_EQ(ring->ReadData(0, 1, buffer), 0u);   // below the first kept block
    EXPECT_EQ(ring->ReadData(kRingBlock, 1, buffer), 1u);
    EXPECT_EQ(ring->LockData(), nullptr);
    EXPECT_EQ(ring->CloneData(), nullptr);
}

TEST(RingBufferMemoryFileData, BlockingWriterWaitsForARecycledBlock)
{
    Held<RingBufferMemoryFileData> ring;
    ring->SetUnlimited(false);
    ring->SetBlocking(true);
    const std::string stream(5 * kRingBlock, 's');
    std::atomic<uint64_t> stored{0};
    std::thread writer([&] { stored = ring->WriteData(0, stream.size(), stream.data()); });

    std::string firstBlocks(4 * kRingBlock, '\0');
    ASSERT_EQ(ring->ReadData(0, firstBlocks.size(), firstBlocks.data()), 4 * kRingBlock);   // waits for them
    ring->ReleaseConsumedData(kRingBlock);
    writer.join();
    EXPECT_EQ(stored.load(), 5 * kRingBlock);
}

TEST(RingBufferMemoryFileData, SwitchingBlockingOffReleasesAWaitingWriter)
{
    Held<RingBufferMemoryFileData> ring;
    ring->SetUnlimited(false);
    ring->SetBlocking(true);
    const std::string stream(6 * kRingBlock, 's');
    std::atomic<uint64_t> stored{0};
    std::thread writer([&] { stored = ring->WriteData(0, stream.size(), stream.data()); });

    std::string firstBlocks(4 * kRingBlock, '\0');
    ASSERT_EQ(ring->ReadData(0, firstBlocks.size(), firstBlocks.data()), 4 * kRingBlock);
    ring->SetBlocking(false);
    writer.join();
    EXPECT_EQ(stored.load(), 4 * kRingBlock);
}

TEST(RingBufferMemoryFileData, BlockingReaderStopsAtTheEndOfAFinishedStream)
{
    Held<RingBufferMemoryFileData> ring;
    ring->SetBlocking(true);
    std::atomic<uint64_t> read{0};
    char buffer[64];
    std::thread reader([&] { read = ring->ReadData(0, sizeof(buffer), buffer); });
    ring->WriteData(0, 5, "hello");
    ring->Finish();
    reader.join();
    EXPECT_EQ(read.load(), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}
