#include "engine/core/paths/UTF16String.h"

#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/UnicodeConversion.h"

UTF16String::UTF16String(const char* utf8, MemLabelId label) : m_Label(label)
{
    AssignUTF8(utf8, utf8 != nullptr ? int32_t(std::strlen(utf8)) : 0);
}

UTF16String::UTF16String(const uint16_t* units, int32_t length, MemLabelId label) : m_Label(label)
{
    CopyUnits(units, length);
}

UTF16String::UTF16String(const UTF16String& other, MemLabelId label) : m_Label(label)
{
    CopyUnits(other.m_Characters, other.m_Length);
}

UTF16String::UTF16String(UTF16String&& other) noexcept
    : m_Characters(other.m_Characters), m_Length(other.m_Length), m_Owns(other.m_Owns), m_Label(other.m_Label)
{
    other.m_Characters = nullptr;
    other.m_Length = 0;
    other.m_Owns = false;
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        FreeOwned();
        CopyUnits(other.m_Characters, other.m_Length);
    }
    return *this;
}

UTF16String& UTF16String::operator=(UTF16String&& other) noexcept
{
    if (this != &other)
    {
        FreeOwned();
        m_Characters = other.m_Characters;
        m_Length = other.m_Length;
        m_Owns = other.m_Owns;
        m_Label = other.m_Label;
        other.m_Characters = nullptr;
        other.m_Length = 0;
        other.m_Owns = false;
    }
    return *this;
}

bool UTF16String::operator==(const UTF16String& other) const
{
    return m_Length == other.m_Length && (m_Length == 0 || std::memcmp(m_Characters, other.m_Characters, 2 * size_t(m_Length)) == 0);
}

void UTF16String::AssignUTF8(const char* bytes, int32_t byteCount)
{
    FreeOwned();
    if (bytes == nullptr || byteCount <= 0)
        return;
    // One unit per byte is always enough, surrogate pairs included.
    uint16_t* units = static_cast<uint16_t*>(REDER_MALLOC_ALIGNED(m_Label, 2 * size_t(byteCount), 16));
    ConvertUTF8ToUTF16(bytes, byteCount, units, m_Length);
    m_Characters = units;
    m_Owns = true;
}

void UTF16String::AssignExternal(const uint16_t* characters, int32_t length)
{
    FreeOwned();
    if (characters == nullptr || length <= 0)
        return;
    m_Characters = characters;
    m_Length = length;
}

void UTF16String::CopyUnits(const uint16_t* characters, int32_t length)
{
    if (characters == nullptr || length <= 0)
        return;
    uint16_t* units = static_cast<uint16_t*>(REDER_MALLOC_ALIGNED(m_Label, 2 * size_t(length), 16));
    std::memcpy(units, characters, 2 * size_t(length));
    m_Characters = units;
    m_Length = length;
    m_Owns = true;
}

void UTF16String::FreeOwned()
{
    if (m_Owns)
        REDER_FREE(m_Label, const_cast<uint16_t*>(m_Characters));
    m_Characters = nullptr;
    m_Length = 0;
    m_Owns = false;
}
