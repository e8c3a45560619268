#include "engine/core/PackedBitVector.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/logging/LogAssert.h"

namespace
{
size_t PackedByteCount(uint64_t items, uint64_t bits)
{
    return size_t((items * bits + 7) / 8);
}

class BitWriter
{
public:
    explicit BitWriter(uint8_t* bytes) : m_Bytes(bytes) {}
    // The bytes are zeroed beforehand: the value's bits are ORed in a byte at a time.
    void Write(uint32_t value, int bits)
    {
        if (bits == 0)
            return;
        uint64_t window = (uint64_t(value) & (bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1)) << (m_Bit & 7);
        const int bytes = int(((m_Bit & 7) + uint64_t(bits) + 7) >> 3);
        uint8_t* out = m_Bytes + (m_Bit >> 3);
        for (int i = 0; i < bytes; ++i, window >>= 8)
            out[i] |= uint8_t(window);
        m_Bit += uint64_t(bits);
    }

private:
    uint8_t* m_Bytes;
    uint64_t m_Bit = 0;
};

class BitReader
{
public:
    explicit BitReader(const uint8_t* bytes, uint64_t firstBit = 0) : m_Bytes(bytes), m_Bit(firstBit) {}
    // Touches only the bytes that hold the item's bits.
    uint32_t Read(int bits)
    {
        if (bits == 0)
            return 0;
        const int bytes = int(((m_Bit & 7) + uint64_t(bits) + 7) >> 3);
        const uint8_t* in = m_Bytes + (m_Bit >> 3);
        uint64_t window = 0;
        for (int i = 0; i < bytes; ++i)
            window |= uint64_t(in[i]) << (8 * i);
        const uint32_t value = uint32_t((window >> (m_Bit & 7)) & (bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1));
        m_Bit += uint64_t(bits);
        return value;
    }

private:
    const uint8_t* m_Bytes;
    uint64_t m_Bit = 0;
};

bool HasBytesFor(const dynamic_array<uint8_t>& data, uint32_t items, int bits, const char* kind)
{
    if (bits <= 32 && data.size() >= PackedByteCount(items, uint64_t(bits)))
        return true;
    ErrorString(kind);
    return false;
}

uint32_t ItemsToRead(uint32_t items, size_t capacity)
{
    return capacity < items ? uint32_t(capacity) : items;
}

uint32_t MaxValue(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}
}

namespace
{
template<class T>
void PackIntItems(PackedBitVectorInt& vector, const T* items, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = items[i] > largest ? uint32_t(items[i]) : largest;
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.m_NumItems = uint32_t(count);
    vector.m_BitSize = uint8_t(bits);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(PackedByteCount(count, uint64_t(bits)), 0);
    BitWriter writer(vector.m_Data.data());
    for (size_t i = 0; i < count; ++i)
        writer.Write(uint32_t(items[i]), bits);
}

template<class T>
bool UnpackIntItems(const PackedBitVectorInt& vector, T* out, size_t capacity)
{
    const uint32_t count = ItemsToRead(vector.m_NumItems, capacity);
    if (!HasBytesFor(vector.m_Data, count, vector.m_BitSize, "Packed integer vector holds fewer bytes than its items need."))
        return false;
    BitReader reader(vector.m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
        out[i] = T(reader.Read(vector.m_BitSize) & MaxValue(vector.m_BitSize));
    return true;
}
}

void PackedBitVectorInt::PackInts(const uint32_t* items, size_t count)
{
    PackIntItems(*this, items, count);
}

void PackedBitVectorInt::PackInts(const uint16_t* items, size_t count)
{
    PackIntItems(*this, items, count);
}

bool PackedBitVectorInt::UnpackInts(uint32_t* out, size_t capacity) const
{
    return UnpackIntItems(*this, out, capacity);
}

bool PackedBitVectorInt::UnpackInts(uint16_t* out, size_t capacity) const
{
    return UnpackIntItems(*this, out, capacity);
}

bool PackedBitVectorInt::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

void PackedBitVectorFloat::PackFloats(const float* items, size_t count, int bitSize)
{
    PackFloats(items, 1, sizeof(float), uint32_t(count), bitSize, false);
}

void PackedBitVectorFloat::PackFloats(const float* data, uint32_t itemsPerChunk, size_t strideBytes, uint32_t chunkCount, int bitSize,
                                      bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (uint32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* items = reinterpret_cast<const float*>(bytes + chunk * strideBytes);
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
        {
            low = items[i] < low ? items[i] : low;
            high = items[i] > high ? items[i] : high;
        }
    }
    m_NumItems = itemsPerChunk * chunkCount;
    m_Range = high - low;
    m_Start = low;
    if (adjustBitSize && m_Range > 0.0f)
        bitSize += std::max(0, int(std::ceil(std::log2(m_Range))));
    m_BitSize = low == high ? 0 : uint8_t(std::clamp(bitSize, 0, 24));
    m_Data.clear();
    m_Data.resize_initialized(PackedByteCount(m_NumItems, m_BitSize), 0);
    if (m_BitSize == 0)
        return;

    const uint32_t steps = MaxValue(m_BitSize);
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    BitWriter writer(m_Data.data());
    for (uint32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        const float* items = reinterpret_cast<const float*>(bytes + chunk * strideBytes);
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
        {
            uint32_t quantised = 0;
            if (!std::isnan(items[i]))
            {
                // A subnormal range makes the scale infinite: 0 × infinity is NaN, taken as 0.
                float unit = (items[i] - m_Start) * scale;
                unit = !(unit > 0.0f) ? 0.0f : (unit > 1.0f ? 1.0f : unit);
                quantised = uint32_t(float(steps) * unit + 0.5f);
                quantised = quantised < steps ? quantised : steps;
            }
            writer.Write(quantised, m_BitSize);
        }
    }
}

bool PackedBitVectorFloat::UnpackFloats(float* out, size_t capacity) const
{
    const uint32_t count = ItemsToRead(m_NumItems, capacity);
    return UnpackFloats(out, 1, sizeof(float), 0, count);
}

bool PackedBitVectorFloat::UnpackFloats(float* out, uint32_t itemsPerChunk, size_t strideBytes, uint32_t startItem, int64_t chunkCount) const
{
    if (chunkCount < 0)
        chunkCount = itemsPerChunk == 0 ? 0 : m_NumItems / itemsPerChunk;
    const uint64_t endItem = uint64_t(startItem) + uint64_t(itemsPerChunk) * uint64_t(chunkCount);
    if (endItem > m_NumItems || !HasBytesFor(m_Data, uint32_t(endItem), m_BitSize, "Packed float vector holds fewer bytes than its items need."))
    {
        if (endItem > m_NumItems)
            ErrorString("Packed float vector holds fewer items than asked for.");
        return false;
    }
    const double scale = m_BitSize == 0 ? double(m_Range) : double(m_Range) / double(MaxValue(m_BitSize));
    BitReader reader(m_Data.data(), uint64_t(startItem) * m_BitSize);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    for (int64_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        float* items = reinterpret_cast<float*>(bytes + size_t(chunk) * strideBytes);
        for (uint32_t i = 0; i < itemsPerChunk; ++i)
            items[i] = float(scale * double(reader.Read(m_BitSize)) + double(m_Start));
    }
    return true;
}

bool PackedBitVectorFloat::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedByteCount(m_NumItems, m_BitSize);
}

namespace
{
int LargestComponent(const float (&c)[4])
{
    const float a[4] = {std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2]), std::fabs(c[3])};
    if (a[3] > a[0] && a[3] > a[1] && a[3] > a[2])
        return 3;
    if (a[2] > a[0] && a[2] > a[1])
        return 2;
    return a[0] >= a[1] ? 0 : 1;
}

int ComponentBits(int component, int largest)
{
    return component == (largest + 1) % 4 ? 9 : 10;
}
}

void PackedBitVectorQuat::PackQuats(const Quaternionf* items, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.clear();
    m_Data.resize_initialized(count * 4, 0);
    BitWriter writer(m_Data.data());
    for (size_t i = 0; i < count; ++i)
    {
        const float c[4] = {items[i].x, items[i].y, items[i].z, items[i].w};
        const int largest = LargestComponent(c);
        writer.Write(uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = ComponentBits(k, largest);
            // NaN packs as 0, like a component at -1.
            float unit = (c[k] + 1.0f) * 0.5f;
            unit = !(unit > 0.0f) ? 0.0f : (unit > 1.0f ? 1.0f : unit);
            writer.Write(uint32_t(float(MaxValue(bits)) * unit), bits);
        }
    }
}

bool PackedBitVectorQuat::UnpackQuats(Quaternionf* out, size_t capacity) const
{
    const uint32_t count = ItemsToRead(m_NumItems, capacity);
    if (!HasBytesFor(m_Data, count, 32, "Packed quaternion vector holds fewer bytes than its items need."))
        return false;
    BitReader reader(m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t flags = reader.Read(3);
        const int largest = int(flags & 3u);
        float c[4] = {};
        float sumOfSquares = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = ComponentBits(k, largest);
            c[k] = float(double(reader.Read(bits)) / (double(MaxValue(bits)) / 2.0) - 1.0);
            sumOfSquares += c[k] * c[k];
        }
        // Rounding can push the sum just past 1; the largest component is then 0, not NaN.
        c[largest] = std::sqrt(sumOfSquares < 1.0f ? 1.0f - sumOfSquares : 0.0f);
        if (flags & 4u)
            c[largest] = -c[largest];
        out[i] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
    return true;
}
