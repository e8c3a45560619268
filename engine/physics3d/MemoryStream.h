// The byte stream cooked collision meshes go through in both directions: written into memory it
// owns (growing by at least 4096 bytes, or by twice a large write), or read from a caller's bytes.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/physics3d/physx/PhysXApi.h"

class MemoryStream final : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // Null data: an owned block of `length` bytes under the label; otherwise the caller's bytes, read-only.
    MemoryStream(const uint8_t* data, uint32_t length, MemLabelId label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    physx::PxU32 write(const void* source, physx::PxU32 count) override;
    // At most what is left of the written bytes (of the caller's bytes for a wrapped stream).
    physx::PxU32 read(void* destination, physx::PxU32 count) override;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetWrittenSize() const { return m_WrittenSize; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    void SetReadPosition(uint32_t position) { m_ReadPosition = position; }

private:
    MemLabelId m_Label;
    bool m_OwnsData;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenSize = 0;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};
