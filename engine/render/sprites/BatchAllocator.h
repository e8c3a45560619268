// Lays several arrays out in one heap block, so a job record and its arrays are one allocation
// with one free. Members are placed in the order they are added.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class BatchAllocator
{
public:
    static constexpr int kMaxMembers = 32;

    // pointerLocation receives the member's storage; with a parent index it is an offset inside
    // that member's storage instead of an address. False when the member table is full.
    bool Add(void** pointerLocation, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment);
    template<class T>
    bool Add(T*& pointer, size_t count, size_t alignment = alignof(T))
    {
        return Add(reinterpret_cast<void**>(&pointer), -1, sizeof(T), count, alignment);
    }
    // Like Add, keeping copyBytes of what the location pointed at before.
    bool AddWithCopy(void** pointerLocation, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment, size_t copyBytes);
    void AlignTo64();
    // The block (free it with FreeWithLabel); null when nothing was added.
    void* Allocate(MemLabelId label);

    uint64_t GetTotalSize() const { return m_TotalSize; }
    uint64_t GetAlignment() const { return m_Alignment; }
    uint64_t GetMemberOffset(int index) const { return m_Members[index].offset; }
    uint64_t GetMemberCount() const { return m_Count; }

private:
    struct Member
    {
        void** location;
        int32_t parentIndex;
        uint64_t offset;
        uint64_t copyBytes;
    };
    uint64_t m_TotalSize = 0;
    uint64_t m_Count = 0;
    uint64_t m_Alignment = 4;
    Member m_Members[kMaxMembers];
};
