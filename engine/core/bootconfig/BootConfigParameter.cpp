#include "engine/core/bootconfig/BootConfigParameter.h"

#include <cstring>
#include <strings.h>

namespace
{
bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads one decimal number the way "%d" / "%u" start one: leading white space, an optional
// sign, then digits; text after the digits is ignored. False without digits or out of range.
bool ScanDecimal(const char* text, int64_t minimum, int64_t maximum, int64_t& result)
{
    const char* p = text;
    while (IsScanSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!(*p >= '0' && *p <= '9'))
        return false;

    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > maximum + int64_t(negative))
            return false;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < minimum || value > maximum)
        return false;
    result = value;
    return true;
}

bool EqualsAnyIgnoringCase(const char* text, const char* const (&words)[4])
{
    for (const char* word : words)
    {
        if (strcasecmp(text, word) == 0)
            return true;
    }
    return false;
}
}

template<>
bool BootConfigParameter<bool>::Read(int32_t index) const
{
    if (!m_Store.Contains(m_Key))
        return m_Default;
    const char* value = m_Store.ValueAt(m_Key, index);
    if (value == nullptr || value[0] == 0)
        return true;
    static const char* const kTrueWords[4] = {"true", "yes", "1", "on"};
    static const char* const kFalseWords[4] = {"false", "no", "0", "off"};
    if (EqualsAnyIgnoringCase(value, kTrueWords))
        return true;
    if (EqualsAnyIgnoringCase(value, kFalseWords))
        return false;
    return m_Default;
}

template<>
int32_t BootConfigParameter<int32_t>::Read(int32_t index) const
{
    const char* value = m_Store.ValueAt(m_Key, index);
    int64_t number = 0;
    if (value == nullptr || !ScanDecimal(value, INT32_MIN, INT32_MAX, number))
        return m_Default;
    return int32_t(number);
}

// A negative text is not an unsigned number: it falls back to the default instead of
// wrapping to a huge value.
template<>
uint32_t BootConfigParameter<uint32_t>::Read(int32_t index) const
{
    const char* value = m_Store.ValueAt(m_Key, index);
    int64_t number = 0;
    if (value == nullptr || !ScanDecimal(value, 0, UINT32_MAX, number))
        return m_Default;
    return uint32_t(number);
}

template<>
const char* BootConfigParameter<const char*>::Read(int32_t index) const
{
    if (!m_Store.Contains(m_Key))
        return m_Default;
    return m_Store.ValueAt(m_Key, index);
}
