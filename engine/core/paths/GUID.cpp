#include "engine/core/paths/GUID.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>
#include "engine/core/logging/LogAssert.h"

GUID NewRandomGUID()
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ErrorString("NewRandomGUID: the system random source failed; returning the empty GUID");
            return GUID();
        }
        filled += size_t(got);
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);   // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);   // RFC 4122 variant

    GUID guid;
    std::memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}

core::string FormatGUID(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[32];
    for (int i = 0; i < 4; ++i)
    {
        for (int k = 0; k < 8; ++k)
            text[8 * i + k] = kDigits[(guid.data[i] >> (4 * k)) & 0xF];
    }
    return core::string(text, 32);
}
