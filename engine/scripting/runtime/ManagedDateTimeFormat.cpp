// DateTime text in the invariant culture: formatting by standard and custom formats, exact
// parsing by the same formats, and the lenient Parse.
#include <algorithm>
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

using System::DateTime;
using System::DateTimeKind;
using System::DateTimeStyles;
using System::TimeSpan;

namespace
{
const char16_t* const kDayNames[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kShortDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* const kMonthNames[12] = {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
    u"October", u"November", u"December"};
const char16_t* const kShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The pattern of a one-letter standard format; null for a letter that is none.
const char16_t* StandardPattern(char16_t letter)
{
    switch (letter)
    {
        case u'd': return u"MM/dd/yyyy";
        case u'D': return u"dddd, dd MMMM yyyy";
        case u'f': return u"dddd, dd MMMM yyyy HH:mm";
        case u'F':
        case u'U': return u"dddd, dd MMMM yyyy HH:mm:ss";
        case u'g': return u"MM/dd/yyyy HH:mm";
        case u'G': return u"MM/dd/yyyy HH:mm:ss";
        case u'm':
        case u'M': return u"MMMM dd";
        case u'o':
        case u'O': return u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case u'r':
        case u'R': return u"ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case u's': return u"yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case u't': return u"HH:mm";
        case u'T': return u"HH:mm:ss";
        case u'u': return u"yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case u'y':
        case u'Y': return u"yyyy MMMM";
        default: return nullptr;
    }
}

// Standard formats whose text is UTC.
bool IsUniversalStandardFormat(char16_t letter)
{
    return letter == u'r' || letter == u'R' || letter == u'u' || letter == u'U';
}

// "+5", "+05" or "+05:30" by the count of z.
void AppendOffset(std::u16string& out, int64_t offset, int32_t count)
{
    out.push_back(offset < 0 ? u'-' : u'+');
    const int64_t minutes = (offset < 0 ? -offset : offset) / TimeSpan::TicksPerMinute;
    AppendPadded(out, minutes / 60, count == 1 ? 1 : 2);
    if (count >= 3)
    {
        out.push_back(u':');
        AppendPadded(out, minutes % 60, 2);
    }
}

// Text in quotes, with backslash escapes; the index moves past the closing quote. False when it
// is not closed.
bool ReadQuoted(std::u16string_view format, size_t& i, std::u16string& text)
{
    const char16_t quote = format[i++];
    for (; i < format.size(); ++i)
    {
        if (format[i] == quote)
        {
            ++i;
            return true;
        }
        if (format[i] == u'\\' && i + 1 < format.size())
            ++i;
        text.push_back(format[i]);
    }
    return false;
}

bool AppendCustomDate(std::u16string& out, DateTime value, std::u16string_view format)
{
    const int64_t ticks = value.get_Ticks();
    const int32_t year = value.get_Year(), month = value.get_Month(), day = value.get_Day();
    const int32_t hour = value.get_Hour();
    const int64_t fraction = ticks % TimeSpan::TicksPerSecond;
    for (size_t i = 0; i < format.size();)
    {
        char16_t c = format[i];
        int32_t count = RepeatCount(format, i);
        size_t next = i + static_cast<size_t>(count);
        if (c == u'%')
        {
            // One specifier on its own.
            if (i + 1 >= format.size() || format[i + 1] == u'%')
                return false;
            c = format[i + 1];
            count = 1;
            next = i + 2;
        }
        switch (c)
        {
            case u'd':
                if (count <= 2)
                    AppendPadded(out, day, count);
                else
                    out.append((count == 3 ? kShortDayNames : kDayNames)[static_cast<int32_t>(value.get_DayOfWeek())]);
                break;
            case u'M':
                if (count <= 2)
                    AppendPadded(out, month, count);
                else
                    out.append((count == 3 ? kShortMonthNames : kMonthNames)[month - 1]);
                break;
            case u'y':
                if (count <= 2)
                    AppendPadded(out, year % 100, count);
                else
                    AppendPadded(out, year, count);
                break;
            case u'h':
                AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, std::min(count, 2));
                break;
            case u'H':
                AppendPadded(out, hour, std::min(count, 2));
                break;
            case u'm':
                AppendPadded(out, value.get_Minute(), std::min(count, 2));
                break;
            case u's':
                AppendPadded(out, value.get_Second(), std::min(count, 2));
                break;
            case u'f':
            case u'F':
            {
                if (count > 7)
                    return false;
                int64_t digits = fraction;
                for (int32_t k = count; k < 7; ++k)
                    digits /= 10;
                int32_t width = count;
                if (c == u'F')
                    for (; width > 0 && digits % 10 == 0; --width)
                        digits /= 10;
                if (width > 0)
                    AppendPadded(out, digits, width);
                else if (!out.empty() && out.back() == u'.')
                    out.pop_back(); // no fraction: no decimal point either
                break;
            }
            case u't':
                if (count == 1)
                    out.push_back(hour < 12 ? u'A' : u'P');
                else
                    out.append(hour < 12 ? u"AM" : u"PM");
                break;
            case u'g':
                out.append(u"A.D.");
                break;
            case u'z':
                // The local zone's offset, whatever the kind.
                AppendOffset(out, LocalOffsetAtLocal(ticks), count);
                break;
            case u'K':
                if (value.get_Kind() == DateTimeKind::Utc)
                    out.push_back(u'Z');
                else if (value.get_Kind() == DateTimeKind::Local)
                    AppendOffset(out, LocalOffsetAtLocal(ticks), 3);
                next = i + 1;
                break;
            case u'\'':
            case u'"':
            {
                std::u16string text;
                next = i;
                if (!ReadQuoted(format, next, text))
                    return false;
                out.append(text);
                break;
            }
            case u'\\':
                if (i + 1 >= format.size())
                    return false;
                out.push_back(format[i + 1]);
                next = i + 2;
                break;
            default:
                // ':' and '/' are the invariant separators themselves; the rest are literals.
                out.push_back(c);
                next = i + 1;
                break;
        }
        i = next;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parsing.

struct ParsedDate
{
    int32_t year = -1, month = -1, day = -1;
    int32_t hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    int32_t dayOfWeek = -1;
    int32_t designator = -1; // 0 AM, 1 PM
    bool utc = false;        // "Z" or GMT
    bool hasOffset = false;
    int64_t offset = 0;
};

bool IsWhite(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool ReadDigits(std::u16string_view s, size_t& pos, int32_t minimum, int32_t maximum, int64_t& value)
{
    value = 0;
    int32_t n = 0;
    for (; n < maximum && pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9'; ++n)
        value = value * 10 + (s[pos++] - u'0');
    return n >= minimum;
}

bool ReadNumber(std::u16string_view s, size_t& pos, int32_t count, int32_t& value)
{
    int64_t read = 0;
    if (!ReadDigits(s, pos, count == 1 ? 1 : count, count == 1 ? 2 : count, read))
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

char16_t FoldAsciiCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The index of the name that the text continues with, compared without case.
bool ReadName(std::u16string_view s, size_t& pos, const char16_t* const* names, int32_t count, int32_t& index)
{
    for (int32_t k = 0; k < count; ++k)
    {
        const std::u16string_view name(names[k]);
        if (s.size() - pos < name.size())
            continue;
        bool same = true;
        for (size_t j = 0; j < name.size() && same; ++j)
            same = FoldAsciiCase(s[pos + j]) == FoldAsciiCase(name[j]);
        if (same)
        {
            index = k;
            pos += name.size();
            return true;
        }
    }
    return false;
}

bool ReadOffset(std::u16string_view s, size_t& pos, int32_t count, int64_t& offset)
{
    if (pos >= s.size() || (s[pos] != u'+' && s[pos] != u'-'))
        return false;
    const bool negative = s[pos++] == u'-';
    int64_t hours = 0, minutes = 0;
    if (!ReadDigits(s, pos, count == 1 ? 1 : 2, 2, hours))
        return false;
    if (count >= 3)
    {
        if (pos >= s.size() || s[pos++] != u':' || !ReadDigits(s, pos, 2, 2, minutes))
            return false;
    }
    if (hours > 14 || minutes > 59)
        return false;
    offset = (hours * 60 + minutes) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
    return true;
}

bool ParseByPattern(std::u16string_view s, std::u16string_view pattern, bool innerWhite, ParsedDate& parsed)
{
    size_t pos = 0;
    for (size_t i = 0; i < pattern.size();)
    {
        char16_t c = pattern[i];
        int32_t count = RepeatCount(pattern, i);
        size_t next = i + static_cast<size_t>(count);
        if (c == u'%')
        {
            if (i + 1 >= pattern.size() || pattern[i + 1] == u'%')
                return false;
            c = pattern[i + 1];
            count = 1;
            next = i + 2;
        }
        bool matched = true;
        switch (c)
        {
            case u'd':
                if (count <= 2)
                    matched = ReadNumber(s, pos, count, parsed.day);
                else
                    matched = ReadName(s, pos, count == 3 ? kShortDayNames : kDayNames, 7, parsed.dayOfWeek);
                break;
            case u'M':
                if (count <= 2)
                    matched = ReadNumber(s, pos, count, parsed.month);
                else if ((matched = ReadName(s, pos, count == 3 ? kShortMonthNames : kMonthNames, 12, parsed.month)))
                    parsed.month += 1;
                break;
            case u'y':
            {
                int64_t year = 0;
                if (count <= 2)
                {
                    // Two-digit years fall in 1930-2029.
                    matched = ReadDigits(s, pos, count, 2, year);
                    year += year <= 29 ? 2000 : 1900;
                }
                else
                    matched = ReadDigits(s, pos, std::min(count, 4), std::max(count, 4), year);
                parsed.year = static_cast<int32_t>(year);
                break;
            }
            case u'h':
            case u'H':
                matched = ReadNumber(s, pos, std::min(count, 2), parsed.hour);
                break;
            case u'm':
                matched = ReadNumber(s, pos, std::min(count, 2), parsed.minute);
                break;
            case u's':
                matched = ReadNumber(s, pos, std::min(count, 2), parsed.second);
                break;
            case u'f':
            case u'F':
            {
                if (count > 7)
                    return false;
                const size_t start = pos;
                int64_t digits = 0;
                matched = ReadDigits(s, pos, c == u'f' ? count : 0, count, digits);
                for (size_t k = pos - start; k < 7; ++k)
                    digits *= 10;
                parsed.fraction = digits;
                break;
            }
            case u't':
            {
                int32_t index = -1;
                const char16_t* const designators[2] = {count == 1 ? u"A" : u"AM", count == 1 ? u"P" : u"PM"};
                matched = ReadName(s, pos, designators, 2, index);
                parsed.designator = index;
                break;
            }
            case u'g':
            {
                int32_t index = -1;
                const char16_t* const eras[2] = {u"A.D.", u"AD"};
                matched = ReadName(s, pos, eras, 2, index);
                break;
            }
            case u'z':
                matched = ReadOffset(s, pos, count, parsed.offset);
                parsed.hasOffset = true;
                break;
            case u'K':
                // Optional: "Z", an offset, or nothing.
                if (pos < s.size() && s[pos] == u'Z')
                {
                    parsed.utc = true;
                    ++pos;
                }
                else if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-'))
                    matched = parsed.hasOffset = ReadOffset(s, pos, 3, parsed.offset);
                next = i + 1;
                break;
            case u'\'':
            case u'"':
            {
                std::u16string text;
                next = i;
                if (!ReadQuoted(pattern, next, text))
                    return false;
                matched = s.substr(pos, text.size()) == text;
                pos += matched ? text.size() : 0;
                break;
            }
            case u'\\':
                if (i + 1 >= pattern.size())
                    return false;
                matched = pos < s.size() && s[pos] == pattern[i + 1];
                ++pos;
                next = i + 2;
                break;
            case u'.':
                // ".FFF" may be left out entirely.
                next = i + 1;
                if ((pos >= s.size() || s[pos] != u'.') && next < pattern.size() && pattern[next] == u'F')
                {
                    next += static_cast<size_t>(RepeatCount(pattern, next));
                    break;
                }
                matched = pos < s.size() && s[pos++] == u'.';
                break;
            default:
                next = i + 1;
                if (innerWhite && IsWhite(c))
                {
                    while (pos < s.size() && IsWhite(s[pos]))
                        ++pos;
                    break;
                }
                matched = pos < s.size() && s[pos++] == c;
                break;
        }
        if (!matched)
            return false;
        i = next;
    }
    return pos == s.size();
}

bool HasFlag(DateTimeStyles styles, DateTimeStyles flag)
{
    return (static_cast<int32_t>(styles) & static_cast<int32_t>(flag)) != 0;
}

// Fills in what the text left out, checks the date and applies the zone and the styles.
bool FinishParsedDate(ParsedDate parsed, DateTimeStyles styles, DateTime& result)
{
    if (parsed.year < 0 || parsed.month < 0 || parsed.day < 0)
    {
        const bool noDefault = HasFlag(styles, DateTimeStyles::NoCurrentDateDefault);
        const DateTime today = noDefault ? DateTime::MinValue : DateTime::get_Now();
        if (parsed.month < 0 && parsed.day < 0 && parsed.year < 0)
        {
            parsed.year = today.get_Year();
            parsed.month = today.get_Month();
            parsed.day = today.get_Day();
        }
        else
        {
            if (parsed.year < 0)
                parsed.year = today.get_Year();
            parsed.month = std::max(parsed.month, 1);
            parsed.day = std::max(parsed.day, 1);
        }
    }
    if (parsed.designator >= 0)
    {
        if (parsed.hour > 12)
            return false;
        parsed.hour = parsed.hour % 12 + (parsed.designator == 1 ? 12 : 0);
    }
    if (parsed.year < 1 || parsed.year > 9999 || parsed.month < 1 || parsed.month > 12 || parsed.day < 1 ||
        parsed.day > DateTime::DaysInMonth(parsed.year, parsed.month) || parsed.hour > 23 || parsed.minute > 59 || parsed.second > 59)
        return false;
    const DateTime date(parsed.year, parsed.month, parsed.day);
    if (parsed.dayOfWeek >= 0 && parsed.dayOfWeek != static_cast<int32_t>(date.get_DayOfWeek()))
        return false;
    int64_t ticks = date.get_Ticks() + ((int64_t(parsed.hour) * 60 + parsed.minute) * 60 + parsed.second) * TimeSpan::TicksPerSecond + parsed.fraction;

    const bool adjustToUniversal = HasFlag(styles, DateTimeStyles::AdjustToUniversal);
    DateTimeKind kind = DateTimeKind::Unspecified;
    if (parsed.utc || parsed.hasOffset)
    {
        ticks -= parsed.offset;
        if (adjustToUniversal || (parsed.utc && HasFlag(styles, DateTimeStyles::RoundtripKind)))
            kind = DateTimeKind::Utc;
        else
        {
            ticks += LocalOffsetAtUtc(ticks);
            kind = DateTimeKind::Local;
        }
    }
    else if (HasFlag(styles, DateTimeStyles::AssumeUniversal))
    {
        kind = adjustToUniversal ? DateTimeKind::Utc : DateTimeKind::Local;
        if (!adjustToUniversal)
            ticks += LocalOffsetAtUtc(ticks);
    }
    else if (HasFlag(styles, DateTimeStyles::AssumeLocal) || adjustToUniversal)
    {
        kind = adjustToUniversal ? DateTimeKind::Utc : DateTimeKind::Local;
        if (adjustToUniversal)
            ticks -= LocalOffsetAtLocal(ticks);
    }
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
        return false;
    result = DateTime(ticks, kind);
    return true;
}

std::u16string_view TrimForStyles(std::u16string_view s, DateTimeStyles styles)
{
    if (HasFlag(styles, DateTimeStyles::AllowLeadingWhite))
        while (!s.empty() && IsWhite(s.front()))
            s.remove_prefix(1);
    if (HasFlag(styles, DateTimeStyles::AllowTrailingWhite))
        while (!s.empty() && IsWhite(s.back()))
            s.remove_suffix(1);
    return s;
}

bool TryParseExactText(std::u16string_view s, std::u16string_view format, DateTimeStyles styles, DateTime& result)
{
    if (format.empty())
        return false;
    ParsedDate parsed;
    if (format.size() == 1)
    {
        const char16_t* pattern = StandardPattern(format[0]);
        if (pattern == nullptr || !ParseByPattern(TrimForStyles(s, styles), pattern, false, parsed))
            return false;
        parsed.utc |= IsUniversalStandardFormat(format[0]);
    }
    else if (!ParseByPattern(TrimForStyles(s, styles), format, HasFlag(styles, DateTimeStyles::AllowInnerWhite), parsed))
        return false;
    return FinishParsedDate(parsed, styles, result);
}

// The forms the lenient parser knows, most specific first.
struct LenientForm
{
    const char16_t* pattern;
    bool utc;
};
const LenientForm kLenientForms[] = {
    {u"yyyy'-'M'-'d'T'H':'m':'s.FFFFFFFK", false},
    {u"yyyy'-'M'-'d'T'H':'mK", false},
    {u"yyyy'-'M'-'d H':'m':'s.FFFFFFFK", false},
    {u"yyyy'-'M'-'d H':'mK", false},
    {u"yyyy'-'M'-'d", false},
    {u"yyyy'/'M'/'d H':'m':'s.FFFFFFF", false},
    {u"yyyy'/'M'/'d H':'m", false},
    {u"yyyy'/'M'/'d", false},
    {u"ddd, d MMM yyyy H':'m':'s 'GMT'", true},
    {u"M'/'d'/'yyyy H':'m':'s.FFFFFFF", false},
    {u"M'/'d'/'yyyy h':'m':'s.FFFFFFF tt", false},
    {u"M'/'d'/'yyyy H':'m", false},
    {u"M'/'d'/'yyyy h':'m tt", false},
    {u"M'/'d'/'yyyy", false},
    {u"M'/'d'/'yy", false},
    {u"dddd, d MMMM yyyy H':'m':'s", false},
    {u"dddd, d MMMM yyyy H':'m", false},
    {u"dddd, d MMMM yyyy", false},
    {u"d MMMM yyyy", false},
    {u"d MMM yyyy", false},
    {u"MMMM d, yyyy", false},
    {u"H':'m':'s.FFFFFFF", false},
    {u"H':'m", false},
    {u"h':'m':'s.FFFFFFF tt", false},
    {u"h':'m tt", false},
};

bool TryParseText(std::u16string_view s, DateTime& result)
{
    s = TrimForStyles(s, DateTimeStyles::AllowWhiteSpaces);
    for (const LenientForm& form : kLenientForms)
    {
        ParsedDate parsed;
        if (!ParseByPattern(s, form.pattern, true, parsed))
            continue;
        parsed.utc |= form.utc;
        return FinishParsedDate(parsed, DateTimeStyles::None, result);
    }
    return false;
}

[[noreturn]] void ThrowNotADate()
{
    ThrowNew<System::FormatException>(Str("String was not recognized as a valid DateTime."));
}
} // namespace

bool AppendDateTimeText(std::u16string& out, DateTime value, std::u16string_view format)
{
    if (format.empty())
        format = u"G";
    if (format.size() > 1)
        return AppendCustomDate(out, value, format);
    const char16_t* pattern = StandardPattern(format[0]);
    if (pattern == nullptr)
        return false;
    if (format[0] == u'U')
        value = value.ToUniversalTime();
    return AppendCustomDate(out, value, pattern);
}

namespace System
{
Ref<String> DateTime::ToString() const
{
    return ToString(nullptr);
}

Ref<String> DateTime::ToString(const Ref<String>& format) const
{
    std::u16string text;
    if (!AppendDateTimeText(text, *this, TextOf(format)))
        ThrowNew<FormatException>(Str("Input string was not in a correct format."));
    return NewString(text);
}

DateTime DateTime::Parse(const Ref<String>& s)
{
    if (s.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("s"));
    DateTime result;
    if (!TryParseText(TextOf(s), result))
        ThrowNotADate();
    return result;
}

bool DateTime::TryParse(const Ref<String>& s, DateTime& result)
{
    if (s.Get() != nullptr && TryParseText(TextOf(s), result))
        return true;
    result = MinValue;
    return false;
}

DateTime DateTime::ParseExact(const Ref<String>& s, const Ref<String>& format)
{
    return ParseExact(s, format, DateTimeStyles::None);
}

DateTime DateTime::ParseExact(const Ref<String>& s, const Ref<String>& format, DateTimeStyles styles)
{
    if (s.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("s"));
    if (format.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("format"));
    if (format->get_Length() == 0)
        ThrowNew<FormatException>(Str("Format specifier was invalid."));
    DateTime result;
    if (!TryParseExactText(TextOf(s), TextOf(format), styles, result))
        ThrowNotADate();
    return result;
}

bool DateTime::TryParseExact(const Ref<String>& s, const Ref<String>& format, DateTimeStyles styles, DateTime& result)
{
    if (s.Get() != nullptr && format.Get() != nullptr && TryParseExactText(TextOf(s), TextOf(format), styles, result))
        return true;
    result = MinValue;
    return false;
}
} // namespace System
