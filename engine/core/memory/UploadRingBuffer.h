// A ring of variable-size entries from which uploads take staging memory. Freed entries come back
// in allocation order, when every older entry has been freed. Used from one thread at a time.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class UploadRingBuffer
{
public:
    // Capacity rounded up to a multiple of 4; the buffer is aligned to 16.
    UploadRingBuffer(uint32_t capacity, MemLabelId label);
    ~UploadRingBuffer();
    UploadRingBuffer(const UploadRingBuffer&) = delete;
    UploadRingBuffer& operator=(const UploadRingBuffer&) = delete;

    // size bytes behind an 8-byte header, or null (no message) when no contiguous room is left.
    void* Allocate(uint32_t size);
    // Marks the entry freed; its space returns at the next collection. A pointer this buffer did
    // not hand out is reported and ignored.
    void Free(void* p);
    // Drops freed entries from the oldest end (every entry when all is set).
    void Collect(bool all);
    bool IsEmpty();
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    struct EntryHeader
    {
        uint16_t marker;
        uint8_t freed;
        uint8_t wrapped; // the next entry starts at the buffer start
        uint32_t size;   // including this header
    };

    uint32_t OffsetOf(const EntryHeader* entry) const { return (uint32_t)((const char*)entry - m_Buffer); }

    char* m_Buffer;
    uint32_t m_Capacity;
    MemLabelId m_Label;
    EntryHeader* m_Newest = nullptr;
    EntryHeader* m_Oldest = nullptr;
};
