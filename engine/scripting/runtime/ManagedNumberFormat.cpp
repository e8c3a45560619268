#include "engine/scripting/runtime/ManagedNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// A number as decimal digits: value = 0.d1d2d3... × 10^scale. No trailing zeros are kept, and
// zero has no digits and no sign.
struct DecimalDigits
{
    char digits[24];
    int32_t count = 0;
    int32_t scale = 0;
    bool negative = false;

    // The digit at a position counted from the first one; zeros outside the kept digits.
    char16_t At(int32_t index) const { return index >= 0 && index < count ? char16_t(digits[index]) : u'0'; }
    bool IsZero() const { return count == 0; }
};

void StripTrailingZeros(DecimalDigits& d)
{
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0)
    {
        d.scale = 0;
        d.negative = false;
    }
}

DecimalDigits DigitsOfMagnitude(uint64_t magnitude, bool negative)
{
    DecimalDigits d;
    char reversed[24];
    int32_t n = 0;
    for (; magnitude != 0; magnitude /= 10)
        reversed[n++] = char('0' + magnitude % 10);
    for (int32_t i = 0; i < n; ++i)
        d.digits[i] = reversed[n - 1 - i];
    d.count = n;
    d.scale = n;
    d.negative = negative;
    StripTrailingZeros(d);
    return d;
}

// A finite value rounded to `precision` significant digits (correctly rounded from its binary value).
template<class F>
DecimalDigits DigitsOfFloat(F value, int32_t precision)
{
    DecimalDigits d;
    if (value == 0)
        return d;
    d.negative = value < 0;
    char text[48];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), std::fabs(value), std::chars_format::scientific, precision - 1);
    const char* p = text;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    int32_t exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    d.scale = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps the digits before position `keep`, rounding half away from zero on the decimal digits.
void RoundDigits(DecimalDigits& d, int32_t keep)
{
    if (keep >= d.count)
        return;
    if (keep < 0)
    {
        d.count = 0;
        StripTrailingZeros(d);
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (up)
    {
        int32_t i = keep;
        while (i > 0 && d.digits[i - 1] == '9')
            --i;
        if (i == 0)
        {
            d.digits[0] = '1';
            d.count = 1;
            d.scale += 1;
        }
        else
        {
            d.digits[i - 1]++;
            d.count = i;
        }
    }
    StripTrailingZeros(d);
}

template<class F>
bool RoundTrips(const DecimalDigits& d, F value)
{
    if (d.IsZero())
        return true;
    char text[48];
    std::copy(d.digits, d.digits + d.count, text);
    text[d.count] = 'e';
    const char* end = std::to_chars(text + d.count + 1, text + sizeof(text), d.scale - d.count).ptr;
    double parsed = 0;
    std::from_chars(text, end, parsed);
    return static_cast<F>(parsed) == std::fabs(value);
}

struct StandardFormat
{
    char16_t letter;
    int32_t precision; // -1 when none is given
};

// True for a standard format: one ASCII letter and at most two digits (empty means "G").
bool ParseStandardFormat(std::u16string_view format, StandardFormat& standard)
{
    if (format.empty())
    {
        standard = {u'G', -1};
        return true;
    }
    const char16_t letter = format[0];
    if (!((letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z')) || format.size() > 3)
        return false;
    int32_t precision = -1;
    for (size_t i = 1; i < format.size(); ++i)
    {
        if (format[i] < u'0' || format[i] > u'9')
            return false;
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - u'0');
    }
    standard = {letter, precision};
    return true;
}

void AppendIntegerPart(std::u16string& out, const DecimalDigits& d, bool groups)
{
    if (d.scale <= 0)
    {
        out.push_back(u'0');
        return;
    }
    for (int32_t i = 0; i < d.scale; ++i)
    {
        out.push_back(d.At(i));
        const int32_t left = d.scale - 1 - i;
        if (groups && left > 0 && left % 3 == 0)
            out.push_back(u',');
    }
}

void AppendFraction(std::u16string& out, const DecimalDigits& d, int32_t decimals)
{
    if (decimals <= 0)
        return;
    out.push_back(u'.');
    for (int32_t j = 0; j < decimals; ++j)
        out.push_back(d.At(d.scale + j));
}

void AppendExponent(std::u16string& out, char16_t letter, int32_t exponent, int32_t minimumDigits, bool plusSign)
{
    out.push_back(letter);
    if (exponent < 0)
        out.push_back(u'-');
    else if (plusSign)
        out.push_back(u'+');
    char text[12];
    int32_t n = 0;
    uint32_t magnitude = exponent < 0 ? 0u - uint32_t(exponent) : uint32_t(exponent);
    do
    {
        text[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int32_t i = n; i < minimumDigits; ++i)
        out.push_back(u'0');
    while (n > 0)
        out.push_back(char16_t(text[--n]));
}

// "G": fixed notation unless the exponent is below -4 or reaches the precision.
void AppendGeneral(std::u16string& out, DecimalDigits d, int32_t precision, char16_t exponentLetter)
{
    RoundDigits(d, precision);
    int32_t point = d.scale;
    const bool scientific = point > precision || point < -3;
    if (scientific)
        point = 1;
    if (d.negative)
        out.push_back(u'-');
    int32_t next = 0;
    if (point > 0)
        for (; next < point; ++next)
            out.push_back(d.At(next));
    else
        out.push_back(u'0');
    if (next < d.count)
    {
        out.push_back(u'.');
        for (int32_t zero = point; zero < 0; ++zero)
            out.push_back(u'0');
        for (; next < d.count; ++next)
            out.push_back(char16_t(d.digits[next]));
    }
    if (scientific)
        AppendExponent(out, exponentLetter, d.scale - 1, 2, true);
}

// The standard formats every number type shares: C, E, F, G, N, P.
bool AppendStandard(std::u16string& out, DecimalDigits d, StandardFormat standard, int32_t generalPrecision)
{
    switch (standard.letter)
    {
        case u'C':
        case u'c':
        {
            const int32_t decimals = standard.precision < 0 ? 2 : standard.precision;
            RoundDigits(d, d.scale + decimals);
            if (d.negative)
                out.push_back(u'(');
            out.push_back(u'\u00A4');
            AppendIntegerPart(out, d, true);
            AppendFraction(out, d, decimals);
            if (d.negative)
                out.push_back(u')');
            return true;
        }
        case u'E':
        case u'e':
        {
            const int32_t decimals = standard.precision < 0 ? 6 : standard.precision;
            RoundDigits(d, decimals + 1);
            if (d.negative)
                out.push_back(u'-');
            out.push_back(d.At(0));
            if (decimals > 0)
                out.push_back(u'.');
            for (int32_t j = 1; j <= decimals; ++j)
                out.push_back(d.At(j));
            AppendExponent(out, standard.letter, d.IsZero() ? 0 : d.scale - 1, 3, true);
            return true;
        }
        case u'F':
        case u'f':
        case u'N':
        case u'n':
        {
            const int32_t decimals = standard.precision < 0 ? 2 : standard.precision;
            RoundDigits(d, d.scale + decimals);
            if (d.negative)
                out.push_back(u'-');
            AppendIntegerPart(out, d, standard.letter == u'N' || standard.letter == u'n');
            AppendFraction(out, d, decimals);
            return true;
        }
        case u'G':
        case u'g':
            AppendGeneral(out, d, standard.precision <= 0 ? generalPrecision : standard.precision, standard.letter == u'g' ? u'e' : u'E');
            return true;
        case u'P':
        case u'p':
        {
            const int32_t decimals = standard.precision < 0 ? 2 : standard.precision;
            if (!d.IsZero())
                d.scale += 2;
            RoundDigits(d, d.scale + decimals);
            if (d.negative)
                out.push_back(u'-');
            AppendIntegerPart(out, d, true);
            AppendFraction(out, d, decimals);
            out.append(u" %");
            return true;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Custom formats.

// Splits at the ';' that are neither quoted nor escaped, into at most three sections.
int32_t SplitSections(std::u16string_view format, std::u16string_view* sections)
{
    int32_t count = 0;
    size_t start = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char16_t c = format[i];
        if (c == u'\\')
            ++i;
        else if (c == u'\'' || c == u'"')
            i = std::min(format.find(c, i + 1), format.size());
        else if (c == u';')
        {
            sections[count++] = format.substr(start, i - start);
            start = i + 1;
            if (count == 3)
                return count;
        }
    }
    sections[count++] = format.substr(std::min(start, format.size()));
    return count;
}

// Index just past the quoted or escaped literal at i; i itself when there is none.
size_t SkipLiteral(std::u16string_view s, size_t i)
{
    if (s[i] == u'\\')
        return std::min(i + 2, s.size());
    if (s[i] == u'\'' || s[i] == u'"')
        return std::min(s.find(s[i], i + 1), s.size() - 1) + 1;
    return i;
}

// Length of an exponent marker ("E0", "e+00", "E-0") at i; 0 when the E there is a literal.
size_t ExponentMarkerLength(std::u16string_view s, size_t i)
{
    size_t j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    if (j >= s.size() || s[j] != u'0')
        return 0;
    while (j < s.size() && s[j] == u'0')
        ++j;
    return j - i;
}

struct CustomLayout
{
    int32_t integerPlaceholders = 0;
    int32_t minimumIntegerDigits = 0; // from the first '0' before the point
    int32_t decimalPlaceholders = 0;
    int32_t forcedDecimals = 0;       // up to the last '0' after the point
    bool groups = false;
    int32_t scaleShift = 0;           // +2 per %, +3 per ‰, -3 per comma left of the point
    bool scientific = false;
};

CustomLayout AnalyzeSection(std::u16string_view s)
{
    CustomLayout layout;
    bool afterPoint = false;
    int32_t firstZero = -1;
    // A run of commas with no placeholder between them, and where it stands.
    int32_t commaPosition = -1, commaRun = 0;
    for (size_t i = 0; i < s.size();)
    {
        if (const size_t next = SkipLiteral(s, i); next != i)
        {
            i = next;
            continue;
        }
        const char16_t c = s[i];
        if (c == u'0' || c == u'#')
        {
            if (!afterPoint)
            {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.integerPlaceholders;
                layout.integerPlaceholders++;
            }
            else
            {
                layout.decimalPlaceholders++;
                if (c == u'0')
                    layout.forcedDecimals = layout.decimalPlaceholders;
            }
        }
        else if (c == u'.')
            afterPoint = true;
        else if (c == u',' && !afterPoint && layout.integerPlaceholders > 0)
        {
            if (commaPosition == layout.integerPlaceholders)
                commaRun++;
            else
            {
                // A comma followed by placeholders separates groups.
                if (commaPosition >= 0)
                    layout.groups = true;
                commaPosition = layout.integerPlaceholders;
                commaRun = 1;
            }
        }
        else if (c == u'%')
            layout.scaleShift += 2;
        else if (c == u'\u2030')
            layout.scaleShift += 3;
        else if ((c == u'E' || c == u'e') && !layout.scientific)
        {
            if (const size_t length = ExponentMarkerLength(s, i); length > 0)
            {
                layout.scientific = true;
                i += length;
                continue;
            }
        }
        ++i;
    }
    // Commas right before the (explicit or implied) decimal point divide by 1000 each.
    if (commaPosition >= 0)
    {
        if (commaPosition == layout.integerPlaceholders)
            layout.scaleShift -= 3 * commaRun;
        else
            layout.groups = true;
    }
    layout.minimumIntegerDigits = firstZero < 0 ? 0 : layout.integerPlaceholders - firstZero;
    return layout;
}

// Scales and rounds the value for the section; answers the exponent of a scientific section.
int32_t PrepareForSection(DecimalDigits& d, const CustomLayout& layout)
{
    if (d.IsZero())
        return 0;
    d.scale += layout.scaleShift;
    if (!layout.scientific)
    {
        RoundDigits(d, d.scale + layout.decimalPlaceholders);
        return 0;
    }
    int32_t exponent = d.scale - layout.integerPlaceholders;
    d.scale = layout.integerPlaceholders;
    RoundDigits(d, layout.integerPlaceholders + layout.decimalPlaceholders);
    if (d.IsZero())
        return 0;
    exponent += d.scale - layout.integerPlaceholders; // a carry out of the first digit
    d.scale = layout.integerPlaceholders;
    return exponent;
}

void RenderSection(std::u16string& out, std::u16string_view s, const CustomLayout& layout, const DecimalDigits& d, int32_t exponent)
{
    const int32_t integerDigits = std::max(d.scale, 0);
    const int32_t shownInteger = std::max(integerDigits, layout.minimumIntegerDigits);
    const int32_t shownDecimals = std::max(layout.forcedDecimals, std::min(layout.decimalPlaceholders, std::max(0, d.count - d.scale)));
    // Digit k of the shown integer part, padded on the left with zeros.
    auto appendIntegerDigit = [&](int32_t k) {
        out.push_back(d.At(k - (shownInteger - integerDigits)));
        const int32_t left = shownInteger - 1 - k;
        if (layout.groups && left > 0 && left % 3 == 0)
            out.push_back(u',');
    };

    int32_t placeholder = 0, decimal = 0;
    bool afterPoint = false, exponentDone = false;
    for (size_t i = 0; i < s.size();)
    {
        const char16_t c = s[i];
        if (c == u'\\')
        {
            if (i + 1 < s.size())
                out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        if (c == u'\'' || c == u'"')
        {
            const size_t close = std::min(s.find(c, i + 1), s.size());
            out.append(s.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if ((c == u'E' || c == u'e') && layout.scientific && !exponentDone)
        {
            if (const size_t length = ExponentMarkerLength(s, i); length > 0)
            {
                const bool plus = s[i + 1] == u'+';
                const int32_t zeros = int32_t(length) - 1 - ((s[i + 1] == u'+' || s[i + 1] == u'-') ? 1 : 0);
                AppendExponent(out, c, exponent, zeros, plus);
                exponentDone = true;
                i += length;
                continue;
            }
        }
        switch (c)
        {
            case u'0':
            case u'#':
                if (!afterPoint)
                {
                    // The first placeholder also takes the digits the format has no room for.
                    const int32_t k = placeholder + shownInteger - layout.integerPlaceholders;
                    if (placeholder == 0)
                        for (int32_t j = 0; j < k; ++j)
                            appendIntegerDigit(j);
                    if (k >= 0)
                        appendIntegerDigit(k);
                    ++placeholder;
                }
                else
                {
                    if (decimal < shownDecimals)
                        out.push_back(d.At(d.scale + decimal));
                    ++decimal;
                }
                break;
            case u'.':
                if (!afterPoint)
                {
                    if (layout.integerPlaceholders == 0)
                        for (int32_t k = 0; k < shownInteger; ++k)
                            appendIntegerDigit(k);
                    if (shownDecimals > 0)
                        out.push_back(u'.');
                    afterPoint = true;
                }
                break;
            case u',':
                break;
            default:
                out.push_back(c);
                break;
        }
        ++i;
    }
}

void AppendCustom(std::u16string& out, const DecimalDigits& value, std::u16string_view format)
{
    std::u16string_view sections[3];
    const int32_t count = SplitSections(format, sections);
    int32_t chosen = 0;
    if (value.negative && count >= 2 && !sections[1].empty())
        chosen = 1;
    else if (value.IsZero() && count >= 3 && !sections[2].empty())
        chosen = 2;

    CustomLayout layout = AnalyzeSection(sections[chosen]);
    DecimalDigits d = value;
    int32_t exponent = PrepareForSection(d, layout);
    if (d.IsZero() && !value.IsZero())
    {
        // A value that rounds to zero is written as zero by the zero section, or by the first
        // section when it came from the negative one.
        const int32_t zeroSection = count >= 3 && !sections[2].empty() ? 2 : (chosen == 1 ? 0 : chosen);
        if (zeroSection != chosen)
        {
            chosen = zeroSection;
            layout = AnalyzeSection(sections[chosen]);
            d = DecimalDigits();
            exponent = 0;
        }
    }
    if (d.negative && chosen == 0)
        out.push_back(u'-');
    RenderSection(out, sections[chosen], layout, d, exponent);
}

// Integers: exact digits, "G" without precision shows them all.
constexpr int32_t kAllDigits = 1000;

bool AppendInteger(std::u16string& out, uint64_t magnitude, bool negative, uint64_t bits, std::u16string_view format)
{
    StandardFormat standard;
    if (!ParseStandardFormat(format, standard))
    {
        AppendCustom(out, DigitsOfMagnitude(magnitude, negative), format);
        return true;
    }
    switch (standard.letter)
    {
        case u'D':
        case u'd':
        {
            const DecimalDigits d = DigitsOfMagnitude(magnitude, negative);
            if (d.negative)
                out.push_back(u'-');
            for (int32_t i = std::max(d.scale, 1); i < standard.precision; ++i)
                out.push_back(u'0');
            AppendIntegerPart(out, d, false);
            return true;
        }
        case u'X':
        case u'x':
        {
            const char* digits = standard.letter == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            char16_t text[16];
            int32_t n = 0;
            do
            {
                text[n++] = char16_t(digits[bits & 0xF]);
                bits >>= 4;
            } while (bits != 0);
            for (int32_t i = n; i < standard.precision; ++i)
                out.push_back(u'0');
            while (n > 0)
                out.push_back(text[--n]);
            return true;
        }
        case u'R':
        case u'r':
            return false;
        default:
            return AppendStandard(out, DigitsOfMagnitude(magnitude, negative), standard, kAllDigits);
    }
}

// precision: the significant digits the type carries (15, 7); wide: those that round-trip (17, 9).
template<class F>
bool AppendFloat(std::u16string& out, F value, std::u16string_view format, int32_t precision, int32_t wide)
{
    if (std::isnan(value))
    {
        out.append(u"NaN");
        return true;
    }
    if (std::isinf(value))
    {
        out.append(value < 0 ? u"-Infinity" : u"Infinity");
        return true;
    }
    StandardFormat standard;
    if (!ParseStandardFormat(format, standard))
    {
        AppendCustom(out, DigitsOfFloat(value, precision), format);
        return true;
    }
    switch (standard.letter)
    {
        case u'R':
        case u'r':
        {
            const DecimalDigits d = DigitsOfFloat(value, precision);
            if (RoundTrips(d, value))
                AppendGeneral(out, d, precision, u'E');
            else
                AppendGeneral(out, DigitsOfFloat(value, wide), wide, u'E');
            return true;
        }
        case u'G':
        case u'g':
            return AppendStandard(out, DigitsOfFloat(value, standard.precision > precision ? wide : precision), standard, precision);
        case u'E':
        case u'e':
            return AppendStandard(out, DigitsOfFloat(value, standard.precision + 1 > precision ? wide : precision), standard, precision);
        case u'D':
        case u'd':
        case u'X':
        case u'x':
            return false;
        default:
            return AppendStandard(out, DigitsOfFloat(value, precision), standard, precision);
    }
}
} // namespace

bool AppendManagedSigned(std::u16string& out, int64_t value, int32_t byteSize, std::u16string_view format)
{
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    uint64_t bits = uint64_t(value);
    if (byteSize < 8)
        bits &= (uint64_t(1) << (8 * byteSize)) - 1;
    return AppendInteger(out, magnitude, negative, bits, format);
}

bool AppendManagedUnsigned(std::u16string& out, uint64_t value, std::u16string_view format)
{
    return AppendInteger(out, value, false, value, format);
}

bool AppendManagedDouble(std::u16string& out, double value, std::u16string_view format)
{
    return AppendFloat(out, value, format, 15, 17);
}

bool AppendManagedSingle(std::u16string& out, float value, std::u16string_view format)
{
    return AppendFloat(out, value, format, 7, 9);
}
