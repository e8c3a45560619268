#include "engine/files/archive/Lz4Compression.h"

#include <lz4.h>

uint64_t Lz4Compressor::GetMaxCompressedSize(uint64_t sourceSize) const
{
    if (sourceSize > LZ4_MAX_INPUT_SIZE)
        return 0;
    return uint64_t(LZ4_compressBound(int(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, uint64_t sourceSize, void* destination, uint64_t& destinationSize, int) const
{
    if (sourceSize > kLz4MaxBlockSize || destinationSize > kLz4MaxBlockSize)
        return false;
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination), int(sourceSize), int(destinationSize));
    destinationSize = written > 0 ? uint64_t(written) : 0;
    return written > 0;
}

bool Lz4Decompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination, uint64_t& destinationSize) const
{
    if (sourceSize > kLz4MaxBlockSize || destinationSize > kLz4MaxBlockSize)
        return false;
    const int written = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination), int(sourceSize), int(destinationSize));
    destinationSize = written > 0 ? uint64_t(written) : 0;
    return written > 0;
}
