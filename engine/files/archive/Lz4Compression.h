// LZ4 blocks (types 2 and 3): one plain LZ4 block each, no frame and no size prefix. LZ4 has
// no streaming mode here, so a streamed LZ4 block cannot be written or read.
#pragma once
#include "engine/files/archive/Compression.h"

// The LZ4 library counts in int: larger inputs and capacities are refused.
constexpr uint64_t kLz4MaxBlockSize = 0x7FFFFFFE;

class Lz4Compressor : public ICompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    uint64_t GetMaxCompressedSize(uint64_t sourceSize) const override;
    // The level is ignored.
    bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize, int level) const override;
    bool CreateStream(void*&, int) const override { return false; }
    void DestroyStream(void*) const override {}
    bool CompressStream(void*, const void*, uint64_t&, void*, uint64_t&, bool) const override { return false; }
};

class Lz4Decompressor : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLz4; }
    // Never writes past the capacity; the source size is left as given.
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const override;
    bool CreateStream(void*&, uint64_t) const override { return false; }
    void DestroyStream(void*) const override {}
    bool DecompressStream(void*, const void*, uint64_t&, void*, uint64_t&, bool) const override { return false; }
};
