// LZMA blocks (type 1): five property bytes (lc/lp/pb, then the dictionary size in little-endian
// order) followed directly by raw LZMA data; the uncompressed size comes from the archive's
// block table. Decoded by liblzma's raw LZMA1 decoder, whose memory comes from the file label
// and is bounded by the size of the block being decoded. There is no LZMA compressor.
#pragma once
#include "engine/files/archive/Compression.h"

constexpr uint32_t kLzmaPropertiesSize = 5;

class LzmaDecompressor : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLzma; }
    // Stops when the destination is full, without needing an end mark; an end mark before that
    // is a success with fewer bytes written. Input that ends first, or fewer than five source
    // bytes, fail.
    bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const override;
    bool CreateStream(void*& context, uint64_t uncompressedSize) const override;
    void DestroyStream(void* context) const override;
    // The first call needs at least the five property bytes and counts them as consumed. The
    // stream ends at the size given to CreateStream, where it must end; with finish (the last of
    // the input, asked for the last of the output) a stream that has not ended fails.
    bool DecompressStream(void* context, const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize, bool finish) const override;
};

// The most the decoder of a block of uncompressedSize bytes may allocate: a dictionary no
// larger than the block itself (which is all the data can refer back to), within a fixed
// ceiling, plus the decoder's tables.
uint64_t LzmaMemoryLimit(uint64_t uncompressedSize);
