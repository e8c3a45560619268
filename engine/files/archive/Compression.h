// Block codecs of the archive format. Every archive block carries a compression type; the
// archive reader keeps one decompressor per type and the writer one compressor. Codec objects
// hold no state, so threads may share one; the state of a stream lives in a context that the
// caller holds.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

// In block and header flags the type takes the low six bits.
enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4Alternate = 3,   // decoded exactly like kCompressionLz4
    kCompressionReserved4 = 4,
    kCompressionTypeCount = 5,      // slots of a table indexed by type
};
constexpr uint32_t kCompressionTypeMask = 0x3F;

class ICompressor
{
public:
    ICompressor() = default;
    ICompressor(const ICompressor&) = delete;
    ICompressor& operator=(const ICompressor&) = delete;
    virtual ~ICompressor() = default;

    virtual int GetCompressionType() const = 0;
    // Worst-case output of one block of sourceSize bytes.
    virtual uint64_t GetMaxCompressedSize(uint64_t sourceSize) const = 0;
    // destinationSize: capacity in, bytes written out.
    virtual bool Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize, int level) const = 0;
    virtual bool CreateStream(void*& context, int level) const = 0;
    virtual void DestroyStream(void* context) const = 0;
    // sourceSize: available in, consumed out; destinationSize: capacity in, written out.
    virtual bool CompressStream(void* context, const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize, bool finish) const = 0;
};

class IDecompressor
{
public:
    IDecompressor() = default;
    IDecompressor(const IDecompressor&) = delete;
    IDecompressor& operator=(const IDecompressor&) = delete;
    virtual ~IDecompressor() = default;

    virtual int GetCompressionType() const = 0;
    // One whole block. sourceSize: block size in, consumed out; destinationSize: capacity in,
    // written out. The capacity is the block's uncompressed size.
    virtual bool Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const = 0;
    // Creates the context of a stream that decodes to at most uncompressedSize bytes, or resets
    // an existing one for a new stream. The size bounds the memory the decoder may take.
    virtual bool CreateStream(void*& context, uint64_t uncompressedSize) const = 0;
    virtual void DestroyStream(void* context) const = 0;
    // sourceSize: available in, consumed out; destinationSize: wanted in, written out.
    // finish: this is the stream's last input.
    virtual bool DecompressStream(void* context, const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize, bool finish) const = 0;
};

// Type 0 gives null silently; types without a compressor log an error and give null.
// The caller destroys the codec with REDER_DELETE under the same label.
ICompressor* CreateCompressor(int type, MemLabelId label);
IDecompressor* CreateDecompressor(int type, MemLabelId label);
