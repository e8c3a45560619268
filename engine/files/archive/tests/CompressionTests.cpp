#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/files/archive/Compression.h"
#include "engine/files/archive/LzmaDecompressor.h"
#include "engine/files/archive/tests/ArchiveTestData.h"

using namespace archive_test;

namespace
{
struct CodecCase
{
    int type;
    bool hasCompressor;
    bool hasDecompressor;
    const char* message;   // logged by the factory that has no codec, or null
};

Bytes Decode(const IDecompressor& decompressor, const Bytes& block, size_t capacity, bool& ok)
{
    Bytes out(capacity);
    uint64_t sourceSize = block.size();
    uint64_t size = capacity;
    ok = decompressor.Decompress(block.data(), sourceSize, out.data(), size);
    out.resize(size_t(size));
    return out;
}
}

TEST(Compression, FactoriesGiveACodecPerTypeOrSayItIsNotSupported)
{
    const CodecCase cases[] = {
        {0, false, false, nullptr},
        {1, false, true, "Compressing this format (1) is not supported on this platform."},
        {2, true, true, nullptr},
        {3, false, true, "Compressing this format (3) is not supported on this platform."},
        {4, false, false, "Decompressing this format (4) is not supported on this platform."},
        {7, false, false, "Decompressing this format (7) is not supported on this platform."},
    };
    for (const CodecCase& c : cases)
    {
        LogCapture capture;
        ICompressor* compressor = CreateCompressor(c.type, kMemFile);
        IDecompressor* decompressor = CreateDecompressor(c.type, kMemFile);
        EXPECT_EQ(compressor != nullptr, c.hasCompressor) << c.type;
        EXPECT_EQ(decompressor != nullptr, c.hasDecompressor) << c.type;
        if (c.message != nullptr)
            EXPECT_TRUE(capture.HasMessage(c.message)) << c.type;
        else
            EXPECT_EQ(capture.Count(), 0u) << c.type;
        REDER_DELETE(compressor, kMemFile);
        REDER_DELETE(decompressor, kMemFile);
    }
}

TEST(Compression, Lz4RoundTripsAndNeverWritesPastTheCapacity)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Alternate, kMemFile);
    const Bytes data = PatternBytes(5000);
    Bytes block(size_t(compressor->GetMaxCompressedSize(data.size())));
    uint64_t blockSize = block.size();
    ASSERT_TRUE(compressor->Compress(data.data(), data.size(), block.data(), blockSize, 5));
    block.resize(size_t(blockSize));
    EXPECT_LT(block.size(), data.size());

    bool ok = false;
    EXPECT_EQ(Decode(*decompressor, block, data.size(), ok), data);
    EXPECT_TRUE(ok);

    // One byte short: refused, and the byte after the capacity is untouched.
    Bytes out(data.size(), 0xAB);
    uint64_t sourceSize = block.size();
    uint64_t size = data.size() - 1;
    EXPECT_FALSE(decompressor->Decompress(block.data(), sourceSize, out.data(), size));
    EXPECT_EQ(out.back(), 0xAB);

    // Incompressible data does not fit in its own size.
    const Bytes noise = RandomBytes(4000);
    Bytes small(noise.size());
    uint64_t smallSize = small.size();
    EXPECT_FALSE(compressor->Compress(noise.data(), noise.size(), small.data(), smallSize, 5));
    REDER_DELETE(compressor, kMemFile);
    REDER_DELETE(decompressor, kMemFile);
}

TEST(Compression, LzmaBlockDecodesWholeOrInPieces)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    const Bytes data = PatternBytes(200000, 3);
    const Bytes block = LzmaBlock(data);

    bool ok = false;
    EXPECT_EQ(Decode(*decompressor, block, data.size(), ok), data);
    EXPECT_TRUE(ok);

    // Fed in pieces of 1000 bytes into a 4096-byte window: the same bytes. Finish goes with the
    // last of the input asked for the last of the output, as the archive reader passes it.
    void* context = nullptr;
    ASSERT_TRUE(decompressor->CreateStream(context, data.size()));
    Bytes streamed;
    size_t fed = 0;
    while (streamed.size() < data.size())
    {
        Bytes chunk(std::min<size_t>(4096, data.size() - streamed.size()));
        uint64_t available = std::min<size_t>(1000, block.size() - fed);
        uint64_t produced = chunk.size();
        const bool finish = fed + available == block.size() && streamed.size() + chunk.size() == data.size();
        ASSERT_TRUE(decompressor->DecompressStream(context, block.data() + fed, available, chunk.data(), produced, finish));
        ASSERT_TRUE(available != 0 || produced != 0);
        fed += size_t(available);
        streamed.insert(streamed.end(), chunk.begin(), chunk.begin() + long(produced));
    }
    EXPECT_EQ(streamed, data);

    // A new stream on the same context starts over; a first piece of 4 bytes is too short.
    ASSERT_TRUE(decompressor->CreateStream(context, data.size()));
    Bytes chunk(16);
    uint64_t available = 4;
    uint64_t produced = chunk.size();
    EXPECT_FALSE(decompressor->DecompressStream(context, block.data(), available, chunk.data(), produced, false));
    decompressor->DestroyStream(context);
    REDER_DELETE(decompressor, kMemFile);
}

TEST(Compression, AFinishedLzmaStreamMustEndAtItsSize)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    const Bytes data = PatternBytes(20000, 6);
    Bytes longer = data;
    longer.insert(longer.end(), data.begin(), data.begin() + 500);
    const Bytes marked = LzmaBlock(data);
    const struct
    {
        const char* name;
        Bytes block;
        uint64_t size;   // as the block table says
        bool decodes;
    } cases[] = {
        {"with an end mark", marked, data.size(), true},
        {"without an end mark", LzmaBlockWithoutEndMark(data), data.size(), true},
        {"cut short", Bytes(marked.begin(), marked.begin() + long(marked.size() / 2)), data.size(), false},
        {"longer than its size", LzmaBlockWithoutEndMark(longer), data.size(), false},
        {"longer, with an end mark", LzmaBlock(longer), data.size(), false},
        {"an end mark before its size", marked, data.size() + 10, false},
    };
    for (const auto& c : cases)
    {
        void* context = nullptr;
        ASSERT_TRUE(decompressor->CreateStream(context, c.size));
        Bytes out(size_t(c.size));
        uint64_t available = c.block.size();
        uint64_t produced = out.size();
        const bool decoded = decompressor->DecompressStream(context, c.block.data(), available, out.data(), produced, true);
        EXPECT_EQ(decoded, c.decodes) << c.name;
        if (c.decodes)
        {
            EXPECT_EQ(out, data) << c.name;
        }
        decompressor->DestroyStream(context);
    }

    // Without finish a stream cut short may still go on.
    void* context = nullptr;
    ASSERT_TRUE(decompressor->CreateStream(context, data.size()));
    Bytes out(data.size());
    uint64_t available = marked.size() / 2;
    uint64_t produced = out.size();
    EXPECT_TRUE(decompressor->DecompressStream(context, marked.data(), available, out.data(), produced, false));
    EXPECT_LT(produced, data.size());
    decompressor->DestroyStream(context);
    REDER_DELETE(decompressor, kMemFile);
}

TEST(Compression, LzmaRefusesShortOrBrokenBlocksAndBoundsItsDictionary)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    const Bytes data = PatternBytes(1000, 5);
    Bytes block = LzmaBlock(data);

    bool ok = true;
    Decode(*decompressor, Bytes(block.begin(), block.begin() + 4), data.size(), ok);
    EXPECT_FALSE(ok);

    // A block cut short runs out of input before the output is full.
    const Bytes noise = RandomBytes(4000);
    const Bytes noiseBlock = LzmaBlock(noise);
    Decode(*decompressor, Bytes(noiseBlock.begin(), noiseBlock.begin() + long(noiseBlock.size() / 2)), noise.size(), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Decode(*decompressor, noiseBlock, noise.size(), ok), noise);
    EXPECT_TRUE(ok);

    Bytes badProperties = block;
    badProperties[0] = 225;   // lc/lp/pb out of range
    Decode(*decompressor, badProperties, data.size(), ok);
    EXPECT_FALSE(ok);

    // Properties claiming a 4 GiB dictionary: the block needs no more than its own size.
    Bytes hugeDictionary = block;
    std::memset(&hugeDictionary[1], 0xFF, 4);
    EXPECT_EQ(Decode(*decompressor, hugeDictionary, data.size(), ok), data);
    EXPECT_TRUE(ok);
    EXPECT_LT(LzmaMemoryLimit(data.size()), uint64_t(4) << 20);
    REDER_DELETE(decompressor, kMemFile);
}
