// Native UTF-16 text to and from managed strings, for the base class library's own code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedString.h"

// The string's code units; empty for null.
inline std::u16string_view TextOf(const Ref<System::String>& string)
{
    System::String* s = string.Get();
    return s ? std::u16string_view(s->Chars(), static_cast<size_t>(s->get_Length())) : std::u16string_view();
}

inline Ref<System::String> NewString(std::u16string_view text)
{
    return System::String::FromUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// How many times the character at `at` repeats from there (a custom format's field width).
inline int32_t RepeatCount(std::u16string_view format, size_t at)
{
    size_t end = at;
    while (end < format.size() && format[end] == format[at])
        ++end;
    return static_cast<int32_t>(end - at);
}

// Decimal digits of value, left-padded with zeros to width.
inline void AppendPadded(std::u16string& out, uint64_t value, int32_t width)
{
    char16_t digits[24];
    int32_t n = 0;
    do
    {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int32_t i = n; i < width; ++i)
        out.push_back(u'0');
    while (n > 0)
        out.push_back(digits[--n]);
}
