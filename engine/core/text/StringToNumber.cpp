#include "engine/core/text/StringToNumber.h"

namespace
{
    bool IsNumberWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    struct ParsedInteger
    {
        uint64_t magnitude;   // wraps silently, as the callers expect no overflow check
        bool negative;
    };

    ParsedInteger ParseInteger(TextSpan text)
    {
        const char* p = text.begin();
        const char* end = text.end();
        while (p != end && IsNumberWhitespace(*p))
            ++p;
        bool negative = false;
        if (p != end && (*p == '+' || *p == '-'))
        {
            negative = *p == '-';
            ++p;
        }
        uint64_t magnitude = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p)
            magnitude = magnitude * 10u + uint64_t(*p - '0');
        return {magnitude, negative};
    }

    uint64_t Signed(ParsedInteger value) { return value.negative ? 0u - value.magnitude : value.magnitude; }
}

int32_t StringToInt(TextSpan text)
{
    return int32_t(uint32_t(Signed(ParseInteger(text))));
}

uint32_t StringToUnsignedInt(TextSpan text)
{
    ParsedInteger value = ParseInteger(text);
    return value.negative ? 0u : uint32_t(value.magnitude);
}

int64_t StringToInt64(TextSpan text)
{
    return int64_t(Signed(ParseInteger(text)));
}

uint64_t StringToUInt64(TextSpan text)
{
    ParsedInteger value = ParseInteger(text);
    return value.negative ? 0u : value.magnitude;
}

float StringToFloat(const char* text, int32_t* consumed)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '+' || *p == '-')
    {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
    }
    double value = 0.0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10.0 + double(*p - '0');
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value += double(*p - '0') * weight;
            weight *= 0.1;
        }
    }
    if (consumed)
        *consumed = int32_t(p - text);
    return float(sign * value);
}
