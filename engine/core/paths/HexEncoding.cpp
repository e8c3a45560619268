#include "engine/core/paths/HexEncoding.h"

namespace
{
const char kHexDigits[] = "0123456789abcdef";

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}

void EncodeHex(const uint8_t* bytes, size_t count, char* output)
{
    for (size_t i = 0; i < count; ++i)
    {
        output[2 * i] = kHexDigits[bytes[i] >> 4];
        output[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
    }
}

bool DecodeHex(const char* text, size_t count, uint8_t* output)
{
    for (size_t i = 0; i < count; ++i)
    {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        output[i] = uint8_t(high * 16 + low);
    }
    return true;
}

core::string Hash16ToString(const uint8_t (&bytes)[16])
{
    char text[32];
    EncodeHex(bytes, 16, text);
    return core::string(text, 32);
}
