#include "engine/core/text/StringFormat.h"
#include <cstdio>
#include <cstring>

namespace
{
    // Large enough for any "%f" of a double (309 integer digits, sign, point and six decimals),
    // so number texts are never cut.
    constexpr int32_t kNumberTextSize = 320;
    constexpr int32_t kFormatStringBufferSize = kFormatStringMaxLength + 1;
    constexpr int32_t kMaxPositionalArguments = 10;

    core::string FormatNumber(const char* format, ...) REDER_PRINTF_FORMAT(1, 2);
    core::string FormatNumber(const char* format, ...)
    {
        char text[kNumberTextSize];
        va_list arguments;
        va_start(arguments, format);
        int32_t length = VFormatToBuffer(text, kNumberTextSize, format, arguments);
        va_end(arguments);
        return core::string(text, size_t(length < kNumberTextSize ? length : kNumberTextSize - 1));
    }

    struct PositionalArguments
    {
        const char* texts[kMaxPositionalArguments];
        size_t lengths[kMaxPositionalArguments];
        int32_t count;
    };

    // One pass over the format; counts only when output is null.
    size_t ExpandPositional(const char* format, const PositionalArguments& arguments, char* output)
    {
        size_t length = 0;
        auto write = [&](const char* text, size_t count) {
            if (output)
                std::memcpy(output + length, text, count);
            length += count;
        };
        const char* p = format;
        while (*p != '\0')
        {
            if ((p[0] == '{' && p[1] == '{') || (p[0] == '}' && p[1] == '}'))
            {
                write(p, 1);
                p += 2;
                continue;
            }
            if (p[0] != '{')
            {
                write(p, 1);
                ++p;
                continue;
            }
            const char* close = std::strchr(p, '}');
            if (p[1] >= '0' && p[1] <= '9')
            {
                int32_t index = p[1] - '0';
                if (index < arguments.count)
                    write(arguments.texts[index], arguments.lengths[index]);
                else
                    write(p, close ? size_t(close - p) + 1 : std::strlen(p));
            }
            if (close == nullptr)
                break;
            p = close + 1;
        }
        return length;
    }
}

core::string VFormatString(const char* format, va_list arguments)
{
    char buffer[kFormatStringBufferSize];
    int32_t length = VFormatToBuffer(buffer, kFormatStringBufferSize, format, arguments);
    if (length > kFormatStringMaxLength)
        length = kFormatStringMaxLength;
    return core::string(buffer, size_t(length));
}

core::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    core::string result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

int32_t VFormatToBuffer(char* buffer, int32_t size, const char* format, va_list arguments)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    int length = std::vsnprintf(buffer, size_t(size), format, arguments);
    if (length < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    return length >= size ? size : length;
}

int32_t FormatToBuffer(char* buffer, int32_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int32_t length = VFormatToBuffer(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

core::string IntToString(int32_t value) { return FormatNumber("%i", value); }
core::string UnsignedIntToString(uint32_t value) { return FormatNumber("%u", value); }
core::string Int64ToString(int64_t value) { return FormatNumber("%lli", (long long)value); }
core::string UInt64ToString(uint64_t value) { return FormatNumber("%llu", (unsigned long long)value); }
core::string DoubleToString(double value) { return FormatNumber("%f", value); }

core::string FormatByteCount(int64_t byteCount)
{
    char text[64];
    if (byteCount < 0)
        FormatToBuffer(text, sizeof(text), "Unknown");
    else if (byteCount <= 511)
        FormatToBuffer(text, sizeof(text), "%lld B", (long long)byteCount);
    else if (byteCount < 0x80000)
        FormatToBuffer(text, sizeof(text), "%01.1f KB", double(byteCount) / 1024.0);
    else if (byteCount <= 536870911)
        FormatToBuffer(text, sizeof(text), "%01.1f MB", double(byteCount / 1024) / 1024.0);
    else
        FormatToBuffer(text, sizeof(text), "%01.2f GB", double(byteCount / 1048576) / 1024.0);
    return core::string(text, std::strlen(text), kMemTempAlloc);
}

core::string FormatWithPositionalArguments(const char* format, ...)
{
    PositionalArguments arguments;
    arguments.count = 0;
    va_list list;
    va_start(list, format);
    while (arguments.count < kMaxPositionalArguments)
    {
        const char* text = va_arg(list, const char*);
        if (text == nullptr)
            break;
        arguments.texts[arguments.count] = text;
        arguments.lengths[arguments.count] = std::strlen(text);
        ++arguments.count;
    }
    va_end(list);

    if (arguments.count == 0)
        return core::string(format);
    core::string result;
    result.Resize(ExpandPositional(format, arguments, nullptr));
    ExpandPositional(format, arguments, result.MutableData());
    return result;
}
