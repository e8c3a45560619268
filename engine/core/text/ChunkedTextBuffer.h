// A growing byte stream kept in equally sized blocks, so appending never moves written text.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

class ChunkedTextBuffer
{
public:
    struct Block
    {
        char* data;
        uint64_t used;
        uint64_t capacity;
    };

    ChunkedTextBuffer(uint64_t blockSize, MemLabelId label);
    ~ChunkedTextBuffer();
    ChunkedTextBuffer(const ChunkedTextBuffer&) = delete;
    ChunkedTextBuffer& operator=(const ChunkedTextBuffer&) = delete;

    void Write(const char* bytes, uint64_t count);

    // For writers that fill the buffer in place. windowEnd comes in as the position up to which
    // the caller wrote into the last window (null: nothing), which becomes the last block's used
    // count, and goes out as the end of the last block. Returns the write cursor of the last block
    // (null while there is none). With needMore, a full or missing last block is followed by a new one.
    char* ReserveWindow(char*& windowEnd, bool needMore);

    uint64_t GetSize() const;
    core::string ToString(MemLabelId label = kMemString) const;

private:
    uint64_t m_Committed;   // bytes in all blocks before the last one
    uint64_t m_BlockSize;
    MemLabelId m_Label;
    dynamic_array<Block> m_Blocks;
};
