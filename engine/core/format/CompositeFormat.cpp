#include "engine/core/format/CompositeFormat.h"

#include <cstring>

namespace
{
// Format texts are code literals, but a runaway number must still not overflow.
constexpr int32_t kMaxFormatNumber = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading decimal digits of text, saturating at kMaxFormatNumber; sets digits to their count.
int32_t ReadDigits(std::string_view text, size_t& digits)
{
    int32_t value = 0;
    digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
    {
        value = value * 10 + (text[digits] - '0');
        if (value > kMaxFormatNumber)
            value = kMaxFormatNumber;
        ++digits;
    }
    return value;
}

int32_t ReadAlignment(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t digits = 0;
    const int32_t value = ReadDigits(text, digits);
    return negative ? -value : value;
}

const FormatArgument* FindArgument(std::string_view reference, const FormatArgument* arguments, int32_t count)
{
    if (reference.empty())
        return nullptr;
    if (IsDigit(reference.front()))
    {
        size_t digits = 0;
        const int32_t index = ReadDigits(reference, digits);
        return index < count ? &arguments[index] : nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (arguments[i].name != nullptr && reference == arguments[i].name)
            return &arguments[i];
    }
    return nullptr;
}

// Formats one placeholder's content (braces removed, doubled braces undone); false when its
// argument does not exist.
bool AppendPlaceholder(core::string& output, std::string_view content, const FormatArgument* arguments, int32_t count)
{
    const size_t referenceEnd = content.find_first_of(",:");
    const FormatArgument* argument = FindArgument(content.substr(0, referenceEnd), arguments, count);
    if (argument == nullptr)
        return false;

    int32_t alignment = 0;
    std::string_view code;
    if (referenceEnd != std::string_view::npos)
    {
        const size_t colon = content.find(':', referenceEnd);
        if (content[referenceEnd] == ',')
            alignment = ReadAlignment(content.substr(referenceEnd + 1, colon == std::string_view::npos ? std::string_view::npos : colon - referenceEnd - 1));
        if (colon != std::string_view::npos)
            code = content.substr(colon + 1);
    }

    core::string value(kMemTempAlloc);
    argument->format(value, code, argument->value);
    const size_t width = size_t(alignment < 0 ? -alignment : alignment);
    const size_t padding = width > value.size() ? width - value.size() : 0;
    if (alignment > 0)
        output.append(padding, ' ');
    output.append(value);
    if (alignment < 0)
        output.append(padding, ' ');
    return true;
}

// Decimal digits of value, most significant first; returns the count (at most 10).
int32_t DecimalDigits(uint32_t value, char (&digits)[10])
{
    char reversed[10];
    int32_t count = 0;
    do
    {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int32_t i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

void AppendZeroPadded(core::string& output, const char* digits, int32_t count, int32_t minimumDigits)
{
    if (minimumDigits > count)
        output.append(size_t(minimumDigits - count), '0');
    output.append(digits, size_t(count));
}

// d.ddd…E+xxx: precision digits after the point, the dropped ones rounding half up.
void AppendExponential(core::string& output, uint32_t magnitude, int32_t precision, char exponentLetter, int32_t exponentDigits)
{
    char digits[10];
    const int32_t count = DecimalDigits(magnitude, digits);
    int32_t exponent = count - 1;
    const int32_t kept = precision + 1 < count ? precision + 1 : count;
    if (kept < count && digits[kept] >= '5')
    {
        int32_t i = kept - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0)
        {
            ++digits[i];
        }
        else
        {
            digits[0] = '1';   // 9.99… rounded up to 10.0…: one more in the exponent
            ++exponent;
        }
    }

    output.push_back(digits[0]);
    if (precision > 0)
    {
        output.push_back('.');
        output.append(digits + 1, size_t(kept - 1));
        output.append(size_t(precision - (kept - 1)), '0');
    }
    output.push_back(exponentLetter);
    output.push_back('+');
    char exponentText[10];
    const int32_t exponentCount = DecimalDigits(uint32_t(exponent), exponentText);
    AppendZeroPadded(output, exponentText, exponentCount, exponentDigits);
}

void AppendHexadecimal(core::string& output, uint32_t magnitude, int32_t precision, bool upperCase)
{
    const char* hexDigits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    int32_t bytes = 1;
    while (bytes < 4 && (magnitude >> (8 * bytes)) != 0)
        ++bytes;
    char text[8];
    for (int32_t i = 0; i < 2 * bytes; ++i)
        text[i] = hexDigits[(magnitude >> (4 * (2 * bytes - 1 - i))) & 0xF];
    AppendZeroPadded(output, text, 2 * bytes, precision);
}

bool GreaterThanPowerOfTen(uint32_t magnitude, int32_t exponent)
{
    uint64_t power = 1;
    for (int32_t i = 0; i < exponent; ++i)
    {
        power *= 10;
        if (power > UINT32_MAX)
            return false;
    }
    return magnitude > power;
}
}

core::string FormatComposite(std::string_view format, const FormatArgument* arguments, int32_t count)
{
    core::string output(kMemTempAlloc);
    output.Reserve(format.size());
    size_t i = 0;
    while (i < format.size())
    {
        const char c = format[i];
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        if ((c == '{' || c == '}') && doubled)
        {
            output.push_back(c);
            i += 2;
            continue;
        }
        if (c != '{')
        {
            output.push_back(c);   // text, or a "}" without its "{"
            ++i;
            continue;
        }

        core::string content(kMemTempAlloc);
        size_t j = i + 1;
        bool closed = false;
        while (j < format.size())
        {
            const char d = format[j];
            if ((d == '{' || d == '}') && j + 1 < format.size() && format[j + 1] == d)
            {
                content.push_back(d);
                j += 2;
                continue;
            }
            if (d == '}')
            {
                closed = true;
                break;
            }
            content.push_back(d);
            ++j;
        }
        if (!closed)
        {
            output.append(format.substr(i));
            break;
        }
        if (!AppendPlaceholder(output, content, arguments, count))
            output.append(format.substr(i, j + 1 - i));
        i = j + 1;
    }
    return output;
}

void FormatStringArgument(core::string& output, std::string_view, const void* value)
{
    const char* text = static_cast<const char*>(value);
    if (text != nullptr)
        output.append(text, std::strlen(text));
}

void FormatIntArgument(core::string& output, std::string_view formatCode, const void* value)
{
    const int32_t number = *static_cast<const int32_t*>(value);
    const char letter = formatCode.empty() ? 0 : formatCode.front();
    size_t precisionDigits = 0;
    const int32_t givenPrecision = formatCode.empty() ? 0 : ReadDigits(formatCode.substr(1), precisionDigits);
    const bool hasPrecision = precisionDigits > 0;

    const uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
    if (number < 0)
        output.push_back('-');

    char digits[10];
    const int32_t count = DecimalDigits(magnitude, digits);
    switch (letter)
    {
        case 'D':
        case 'd':
            AppendZeroPadded(output, digits, count, givenPrecision);
            break;
        case 'E':
        case 'e':
            AppendExponential(output, magnitude, hasPrecision ? givenPrecision : 6, letter, 3);
            break;
        case 'F':
        case 'f':
            output.append(digits, size_t(count));
            if (givenPrecision > 0)
            {
                output.push_back('.');
                output.append(size_t(givenPrecision), '0');
            }
            break;
        case 'X':
        case 'x':
            AppendHexadecimal(output, magnitude, givenPrecision, letter == 'X');
            break;
        default:
        {
            const int32_t precision = hasPrecision ? givenPrecision : 10;
            if (GreaterThanPowerOfTen(magnitude, precision))
                AppendExponential(output, magnitude, precision, letter == 'G' ? 'E' : 'e', 2);
            else
                output.append(digits, size_t(count));
            break;
        }
    }
}
