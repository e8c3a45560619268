// A bounded cursor over one item or chunk payload: a read past its end yields zeros and marks the
// cursor failed, so bank data never leads a reader outside what it was given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t LoadLE16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t LoadLE32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

class BankCursor
{
public:
    BankCursor(const uint8_t* data, size_t size) : m_Data(data), m_Left(size) {}

    bool Ok() const { return !m_Failed; }
    size_t Left() const { return m_Left; }
    const uint8_t* Position() const { return m_Data; }

    bool Bytes(void* out, size_t n)
    {
        if (n > m_Left)
        {
            m_Failed = true;
            m_Left = 0;
            if (out != nullptr)
                std::memset(out, 0, n);
            return false;
        }
        if (out != nullptr)
            std::memcpy(out, m_Data, n);
        m_Data += n;
        m_Left -= n;
        return true;
    }
    bool Skip(size_t n) { return Bytes(nullptr, n); }
    // True when n more bytes are there, without reading them.
    bool Has(size_t n)
    {
        if (n <= m_Left)
            return true;
        m_Failed = true;
        return false;
    }
    template<class T>
    T Read()
    {
        T value{};
        Bytes(&value, sizeof(T));
        return value;
    }
    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    float F32() { return Read<float>(); }
    // 7 bits a byte, high bit: another byte follows.
    uint32_t Packed()
    {
        uint8_t byte = U8();
        uint32_t value = byte & 0x7F;
        while ((byte & 0x80) != 0 && Ok())
        {
            byte = U8();
            value = (value << 7) | (byte & 0x7F);
        }
        return value;
    }

private:
    const uint8_t* m_Data;
    size_t m_Left;
    bool m_Failed = false;
};
