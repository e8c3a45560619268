// Memory file content in one contiguous buffer. It can wrap memory of the caller's without
// copying it: such a buffer cannot grow (writes are cut at its end) unless ownership was handed
// over, in which case it is freed with the label.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/MemoryFileData.h"

class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With memory and length: wraps the caller's bytes (length of them in use). With only a
    // length: that much room, empty. takeOwnership: the memory was allocated with the label.
    SingleBlockMemoryFileData(MemLabelId label, void* memory = nullptr, uint64_t length = 0, bool takeOwnership = false);
    ~SingleBlockMemoryFileData() override;

    void* LockData() override;
    void UnlockData(void* data) override;
    uint64_t ReadData(uint64_t offset, uint64_t size, void* destination) override;
    // A write past the end zero-fills the gap before it.
    uint64_t WriteData(uint64_t offset, uint64_t size, const void* source) override;
    // New bytes read as zero.
    void SetDataSize(uint64_t size) override;
    uint64_t GetDataSize() override;
    MemoryFileData* CloneData() override;

private:
    bool CanGrow() const { return m_Buffer.owns_data() || m_AdoptedMemory != nullptr; }
    // Capacity for at least the size; lets go of adopted memory once it was copied out.
    void Grow(uint64_t capacity);
    void Resize(uint64_t size);

    Mutex m_Mutex;
    dynamic_array<uint8_t, 16> m_Buffer;
    void* m_AdoptedMemory;   // caller memory handed over, still referenced by the buffer
};
