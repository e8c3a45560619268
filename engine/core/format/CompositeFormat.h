// Composite formatting: "{0}.{1} {2}", "{name}", "{0,-5}", "{0:X4}". Format texts are literals
// of the code; texts from data go in as arguments.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/string/CoreString.h"

// Appends the text of one argument value, formatted by the code after ':' (may be empty).
using FormatArgumentFunction = void (*)(core::string& output, std::string_view formatCode, const void* value);

struct FormatArgument
{
    FormatArgumentFunction format;
    const void* value;
    const char* name = nullptr;   // set for arguments that placeholders may name
};

// Placeholders: "{" reference ["," alignment] [":" code] "}". A reference starting with a digit
// is an index, any other a name (the first named argument with exactly that name). "{{" and
// "}}" give single braces. A placeholder whose argument does not exist is copied unchanged, a
// lone "}" is copied, and a "{" that is never closed copies the rest of the text unchanged.
// A positive alignment pads with spaces on the left, a negative one on the right.
// The result uses the temporary memory label.
core::string FormatComposite(std::string_view format, const FormatArgument* arguments, int32_t count);

// value: a NUL-terminated string (const char*); the code is ignored.
void FormatStringArgument(core::string& output, std::string_view formatCode, const void* value);
// value: a const int32_t*. Codes: D (zero-padded digits), E (exponential), F (fixed, zeros after
// the point), X (hexadecimal, two digits a byte), anything else G (plain, exponential above
// 10^precision); a digit string after the letter is the precision.
void FormatIntArgument(core::string& output, std::string_view formatCode, const void* value);

inline FormatArgument MakeFormatArgument(const char* text) { return {FormatStringArgument, text}; }
inline FormatArgument MakeFormatArgument(const int32_t& value) { return {FormatIntArgument, &value}; }

// FormatComposite("{0}.{1} {2}", "Job", "Worker", index): strings and 32-bit integers.
template<class... Args>
core::string FormatComposite(std::string_view format, const Args&... values)
{
    if constexpr (sizeof...(values) == 0)
    {
        return FormatComposite(format, nullptr, 0);
    }
    else
    {
        const FormatArgument arguments[] = {MakeFormatArgument(values)...};
        return FormatComposite(format, arguments, int32_t(sizeof...(values)));
    }
}
