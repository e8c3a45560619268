// Bit-packed vectors of integers, floats and unit quaternions, as compressed curves and meshes store
// them. Items lie one after another without gaps, each written low bit first from the current bit
// of the current byte (bit 0 is the least significant) into the next bytes.
// Unpacking checks the stored byte count first: data read from a file may be short, and a short
// vector unpacks to nothing (with an error) instead of reading past its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Quaternion.h"

// The "m_Data" "vector" of "UInt8" of every layout, aligned after it.
template<class TransferFunction>
void TransferPackedBytes(TransferFunction& transfer, dynamic_array<uint8_t>& data)
{
    int32_t count = int32_t(data.size());
    if (!transfer.BeginArray("m_Data", "vector", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        data.clear();
        // A count beyond the remaining bytes is corrupt; it reads as empty and unpacking reports it.
        if (count > 0 && size_t(count) <= transfer.RemainingBytes())
            data.resize_initialized(size_t(count));
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        uint8_t element = 0;
        transfer.Transfer(element, "data");
    }
    else
    {
        for (uint8_t& element : data)
            transfer.Transfer(element, "data");
    }
    transfer.EndArray();
    transfer.Align();
}

// Unsigned integers in the fewest bits that hold the largest of them.
struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    void PackInts(const uint32_t* items, size_t count);
    void PackInts(const uint16_t* items, size_t count);
    // Writes the first min(m_NumItems, capacity) items; false (out untouched) when the data is
    // shorter than they need. The 16-bit form keeps each item's low 16 bits.
    bool UnpackInts(uint32_t* out, size_t capacity) const;
    bool UnpackInts(uint16_t* out, size_t capacity) const;
    // The bit size fits 32 bits and the data holds every item.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        TransferPackedBytes(transfer, m_Data);
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Floats quantised linearly between their minimum and maximum.
struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    // bitSize is the requested width; it is capped at 24 and is 0 when all items are equal.
    void PackFloats(const float* items, size_t count, int bitSize);
    // chunkCount chunks of itemsPerChunk floats, chunk i at data + i × strideBytes. adjustBitSize adds
    // ceil(log2(range)) bits for ranges above 1, so wide ranges keep their precision.
    void PackFloats(const float* data, uint32_t itemsPerChunk, size_t strideBytes, uint32_t chunkCount, int bitSize, bool adjustBitSize);
    bool UnpackFloats(float* out, size_t capacity) const;
    // Items startItem onwards, itemsPerChunk to each chunk of out (strideBytes apart); chunkCount -1
    // means every whole chunk the vector holds. False (out untouched) when the vector holds fewer
    // items or bytes than asked.
    bool UnpackFloats(float* out, uint32_t itemsPerChunk, size_t strideBytes, uint32_t startItem, int64_t chunkCount) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        TransferPackedBytes(transfer, m_Data);
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits: 3 bits for the largest component's index and sign, then the other
// three with 9, 10 and 10 bits (9 for the one following the largest in cyclic order).
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    void PackQuats(const Quaternionf* items, size_t count);
    bool UnpackQuats(Quaternionf* out, size_t capacity) const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        TransferPackedBytes(transfer, m_Data);
        transfer.Align();
    }
};
