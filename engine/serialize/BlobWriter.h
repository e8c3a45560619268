// Lays a graph of plain records out in one contiguous, relocatable block: each field at its
// aligned place, each pointer as the offset from the pointer's own location to the record it
// points at, which follows further on in the block. The block is used as it is after a copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"

typedef dynamic_array<uint8_t, 16> BlobBytes;

// Where a pointer was written: its location, its target and the block size at the time.
struct BlobOffsetPtrRecord
{
    int64_t location;
    int64_t target;
    int64_t blobSize;
};

class BlobWriteTransfer
{
public:
    // Every caller of this system passes this platform, which has 8-byte offsets.
    static constexpr int32_t kDefaultTargetPlatform = -2;
    static constexpr int64_t kNoTarget = 0xFFFFF;

    BlobWriteTransfer(BlobBytes& blob, uint32_t flags, int32_t targetPlatform = kDefaultTargetPlatform);

    // Opens a frame for a record of size bytes at the block's end rounded up to alignment; the
    // new bytes are zero.
    void Push(size_t size, size_t alignment);
    void Pop();
    // Moves the write position so that it is a multiple of mask + 1 in the block.
    void AlignField(int64_t mask);
    // Stores a pointer field at the write position: the offset to where its record will be
    // pushed (the block's end rounded up to alignment), or 0 without a target. With a target
    // the next record begun opens its own frame there.
    BlobOffsetPtrRecord WriteOffsetPtr(bool hasTarget, size_t alignment);

    // The pattern of every record: it opens its own frame when one is pending (at the start and
    // after a pointer with a target). True when it did; EndRecord then closes it.
    bool BeginRecord(size_t size, size_t alignment);
    void EndRecord(bool pushed)
    {
        if (pushed)
            Pop();
    }

    // Writes a plain field at the write position and moves past it.
    template<class T>
    void Transfer(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBytes(&value, sizeof(T));
    }
    void WriteBytes(const void* bytes, size_t size);

    uint32_t GetFlags() const { return m_Flags; }
    bool Uses64BitOffsets() const { return m_64BitOffsets; }
    bool IsPushPending() const { return m_PushPending; }
    // The block position of the next write; -1 outside any frame.
    int64_t GetWritePosition() const;

private:
    struct Frame
    {
        int64_t start;
        int64_t offset;
        int64_t size; // writes stay inside the record
    };
    bool HasRoom(size_t size) const;

    uint32_t m_Flags;
    BlobBytes* m_Blob;
    bool m_PushPending;
    bool m_64BitOffsets;
    dynamic_array<Frame> m_Frames;
};
