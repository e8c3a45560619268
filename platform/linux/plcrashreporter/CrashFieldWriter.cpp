#include "platform/linux/plcrashreporter/CrashFieldWriter.h"

#include <unistd.h>

void CrashFieldWriter::Byte(uint8_t byte)
{
    ++m_Count;
    if (m_Fd < 0)
        return;
    if (m_Used == sizeof(m_Buffer))
        Flush();
    m_Buffer[m_Used++] = byte;
}

void CrashFieldWriter::Varint(uint64_t value)
{
    while (value >= 0x80)
    {
        Byte(uint8_t(value | 0x80));
        value >>= 7;
    }
    Byte(uint8_t(value));
}

void CrashFieldWriter::Raw(const void* bytes, size_t length)
{
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        Byte(at[i]);
}

void CrashFieldWriter::String(uint8_t tag, const char* text, size_t length)
{
    Byte(tag);
    Varint(length);
    Raw(text, length);
}

void CrashFieldWriter::Number(uint8_t tag, uint64_t value)
{
    Byte(tag);
    Varint(value);
}

bool CrashFieldWriter::Flush()
{
    size_t done = 0;
    while (m_Fd >= 0 && done < m_Used && !m_Failed)
    {
        ssize_t written = ::write(m_Fd, m_Buffer + done, m_Used - done);
        if (written <= 0)
            m_Failed = true;
        else
            done += size_t(written);
    }
    m_Used = 0;
    return !m_Failed;
}

size_t CrashTextLength(const char* text)
{
    size_t length = 0;
    while (text != nullptr && text[length] != '\0')
        ++length;
    return length;
}
