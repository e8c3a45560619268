#include "engine/core/paths/UnicodeConversion.h"

namespace
{
// Number of trailing bytes that a lead byte announces.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// Well-formed sequences only: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
bool IsLegalUTF8(const uint8_t* sequence, int length)
{
    if (length > 4)
        return false;
    for (int i = 2; i < length; ++i)
    {
        if (sequence[i] < 0x80 || sequence[i] > 0xBF)
            return false;
    }
    const uint8_t lead = sequence[0];
    if (length >= 2)
    {
        const uint8_t second = sequence[1];
        if (second < 0x80 || second > 0xBF)
            return false;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
    }
    return !(lead >= 0x80 && lead < 0xC2) && lead <= 0xF4;
}

constexpr uint8_t kLeadMarks[4] = {0x00, 0xC0, 0xE0, 0xF0};
constexpr uint8_t kLeadValueMasks[4] = {0x7F, 0x1F, 0x0F, 0x07};
}

UnicodeConversionResult ConvertUTF8ToUTF16Units(const uint8_t*& source, const uint8_t* sourceEnd, uint16_t*& target)
{
    const uint8_t* s = source;
    uint16_t* t = target;
    UnicodeConversionResult result = kConversionOK;
    while (s < sourceEnd)
    {
        const int trailing = TrailingBytes(*s);
        if (sourceEnd - s < trailing + 1)
        {
            result = kSourceExhausted;
            break;
        }
        if (!IsLegalUTF8(s, trailing + 1))
        {
            result = kSourceIllegal;
            break;
        }
        uint32_t value = uint32_t(*s++ & kLeadValueMasks[trailing]);
        for (int i = 0; i < trailing; ++i)
            value = (value << 6) | (*s++ & 0x3Fu);

        if (value < 0x10000)
        {
            *t++ = uint16_t(value);
        }
        else
        {
            value -= 0x10000;
            *t++ = uint16_t(0xD800 + (value >> 10));
            *t++ = uint16_t(0xDC00 + (value & 0x3FF));
        }
    }
    source = s;
    target = t;
    return result;
}

UnicodeConversionResult ConvertUTF16ToUTF8Units(const uint16_t*& source, const uint16_t* sourceEnd, uint8_t*& target, uint8_t* targetEnd, bool lenient)
{
    const uint16_t* s = source;
    uint8_t* t = target;
    UnicodeConversionResult result = kConversionOK;
    while (s < sourceEnd)
    {
        uint32_t codePoint = *s;
        int consumed = 1;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && s + 1 < sourceEnd)
        {
            const uint32_t second = s[1];
            if (second >= 0xDC00 && second <= 0xDFFF)
            {
                codePoint = ((codePoint - 0xD800) << 10) + (second - 0xDC00) + 0x10000;
                consumed = 2;
            }
            else if (!lenient)
            {
                result = kSourceIllegal;
                break;
            }
        }
        else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF && !lenient)
        {
            result = kSourceIllegal;
            break;
        }

        const int length = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        if (targetEnd - t < length)
        {
            result = kTargetExhausted;
            break;
        }
        for (int i = length - 1; i > 0; --i)
        {
            t[i] = uint8_t(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        t[0] = uint8_t(codePoint | kLeadMarks[length - 1]);
        t += length;
        s += consumed;
    }
    source = s;
    target = t;
    return result;
}

bool ConvertUTF8ToUTF16(const char* bytes, int32_t byteCount, uint16_t* units, int32_t& unitCount)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
    uint16_t* target = units;
    if (ConvertUTF8ToUTF16Units(source, source + byteCount, target) == kSourceIllegal)
    {
        unitCount = 0;
        return false;
    }
    unitCount = int32_t(target - units);
    return true;
}

bool ConvertUTF16ToUTF8(const uint16_t* units, int32_t unitCount, char* bytes, int32_t& byteCount)
{
    const uint16_t* source = units;
    uint8_t* target = reinterpret_cast<uint8_t*>(bytes);
    if (ConvertUTF16ToUTF8Units(source, source + unitCount, target, target + 4 * int64_t(unitCount), true) == kSourceIllegal)
    {
        byteCount = 0;
        return false;
    }
    byteCount = int32_t(target - reinterpret_cast<uint8_t*>(bytes));
    return true;
}
