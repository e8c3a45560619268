// A bounded cursor over a serialized file's metadata block, in the file's byte order. Every read
// checks the bytes that remain; a read that does not fit fails and leaves the cursor in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "engine/serialize/SwapEndian.h"

class MetadataReader
{
public:
    MetadataReader(const uint8_t* begin, size_t length, bool swapped) : m_Begin(begin), m_Cursor(begin), m_End(begin + length), m_Swapped(swapped) {}

    bool IsSwapped() const { return m_Swapped; }
    size_t Remaining() const { return size_t(m_End - m_Cursor); }
    size_t Offset() const { return size_t(m_Cursor - m_Begin); }
    bool AtEnd() const { return m_Cursor == m_End; }

    template<class T>
    bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        if (m_Swapped)
            SwapEndianBytes(value);
        m_Cursor += sizeof(T);
        return true;
    }
    bool ReadBytes(void* destination, size_t size)
    {
        if (Remaining() < size)
            return false;
        if (size != 0) // an empty read may come with a null destination
            std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return true;
    }
    // A zero-terminated string that ends inside the block.
    bool ReadString(const char*& text)
    {
        if (AtEnd())
            return false;
        const void* zero = std::memchr(m_Cursor, 0, Remaining());
        if (zero == nullptr)
            return false;
        text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const uint8_t*>(zero) + 1;
        return true;
    }
    bool Skip(size_t size)
    {
        if (Remaining() < size)
            return false;
        m_Cursor += size;
        return true;
    }
    // Pads to a multiple of 4 counted from the block's first byte.
    bool AlignTo4() { return Skip((4 - Offset() % 4) % 4); }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swapped;
};
