// The reference-counted bytes behind memory files. Every memory file and every node of a memory
// file system holds one reference; the last Release destroys the object with its label.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/ThreadSharedObject.h"

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemLabelId label) : ThreadSharedObject(label) {}
    virtual ~MemoryFileData() = default;

    // The whole content as one block (null when there is none); the data stays locked until
    // UnlockData, which must follow every LockData, also one that gave null.
    virtual void* LockData() = 0;
    virtual void UnlockData(void* data) = 0;
    // Bytes copied.
    virtual uint64_t ReadData(uint64_t offset, uint64_t size, void* destination) = 0;
    // Bytes stored.
    virtual uint64_t WriteData(uint64_t offset, uint64_t size, const void* source) = 0;
    virtual void SetDataSize(uint64_t size) = 0;
    virtual uint64_t GetDataSize() = 0;
    // An independent copy with the same content, or null when the kind cannot be copied.
    virtual MemoryFileData* CloneData() = 0;
};
