// Little-endian, packed bytes for bank payloads.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundbank
{
class ByteWriter
{
public:
    ByteWriter& U8(uint32_t v) { m_Bytes.push_back(static_cast<uint8_t>(v)); return *this; }
    ByteWriter& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    ByteWriter& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    ByteWriter& Tag(const char* tag) { return Bytes(tag, 4); }
    ByteWriter& Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
        return *this;
    }
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }
    ByteWriter& Zeros(size_t count) { m_Bytes.insert(m_Bytes.end(), count, 0); return *this; }
    // The variable-length count of hierarchy items: 7 bits a byte, high bit = more follows.
    ByteWriter& Packed(uint32_t v)
    {
        int shift = 28;
        while (shift > 0 && (v >> shift) == 0)
            shift -= 7;
        for (; shift > 0; shift -= 7)
            U8(0x80 | ((v >> shift) & 0x7F));
        return U8(v & 0x7F);
    }

    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    std::vector<uint8_t>& Data() { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};
} // namespace soundbank
