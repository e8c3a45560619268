#include "engine/scripting/runtime/ManagedTimeSpan.h"

#include <cmath>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

using System::TimeSpan;

namespace
{
constexpr int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMaxSeconds = INT64_MAX / TimeSpan::TicksPerSecond;
constexpr int64_t kMinSeconds = INT64_MIN / TimeSpan::TicksPerSecond;
constexpr const char* kTooLong = "TimeSpan overflowed because the duration is too long.";

[[noreturn]] void ThrowTooLong()
{
    ThrowNew<System::OverflowException>(Str(kTooLong));
}

TimeSpan Interval(double value, double millisecondsPerUnit)
{
    if (std::isnan(value))
        ThrowNew<System::ArgumentException>(Str("TimeSpan does not accept floating point Not-a-Number values."));
    const double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    if (!(milliseconds <= double(kMaxMilliseconds) && milliseconds >= double(kMinMilliseconds)))
        ThrowTooLong();
    return TimeSpan(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

// Seven fraction digits, or fewer with the trailing zeros dropped.
void AppendFraction(std::u16string& out, uint64_t fraction, bool trim)
{
    int32_t width = 7;
    if (trim)
        for (; width > 0 && fraction % 10 == 0; --width)
            fraction /= 10;
    if (width > 0)
        AppendPadded(out, fraction, width);
}

struct SpanParts
{
    bool negative;
    uint64_t days;
    uint64_t time; // ticks within the day
};

SpanParts PartsOf(TimeSpan value)
{
    const bool negative = value._ticks < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(value._ticks) : uint64_t(value._ticks);
    return {negative, magnitude / TimeSpan::TicksPerDay, magnitude % TimeSpan::TicksPerDay};
}

bool AppendCustomTimeSpan(std::u16string& out, const SpanParts& parts, std::u16string_view format)
{
    const uint64_t hours = parts.time / TimeSpan::TicksPerHour;
    const uint64_t minutes = parts.time / TimeSpan::TicksPerMinute % 60;
    const uint64_t seconds = parts.time / TimeSpan::TicksPerSecond % 60;
    const uint64_t fraction = parts.time % TimeSpan::TicksPerSecond;
    for (size_t i = 0; i < format.size();)
    {
        char16_t c = format[i];
        int32_t count = RepeatCount(format, i);
        if (c == u'%')
        {
            // One specifier on its own.
            if (i + 1 >= format.size() || format[i + 1] == u'%')
                return false;
            c = format[++i];
            count = 1;
        }
        switch (c)
        {
            case u'h':
            case u'm':
            case u's':
                if (count > 2)
                    return false;
                AppendPadded(out, c == u'h' ? hours : c == u'm' ? minutes : seconds, count);
                break;
            case u'd':
                if (count > 8)
                    return false;
                AppendPadded(out, parts.days, count);
                break;
            case u'f':
            case u'F':
            {
                if (count > 7)
                    return false;
                uint64_t digits = fraction;
                for (int32_t k = count; k < 7; ++k)
                    digits /= 10;
                int32_t width = count;
                if (c == u'F')
                    for (; width > 0 && digits % 10 == 0; --width)
                        digits /= 10;
                if (width > 0)
                    AppendPadded(out, digits, width);
                break;
            }
            case u'\'':
            case u'"':
            {
                const size_t close = format.find(c, i + 1);
                if (close == std::u16string_view::npos)
                    return false;
                out.append(format.substr(i + 1, close - i - 1));
                count = static_cast<int32_t>(close - i + 1);
                break;
            }
            case u'\\':
                if (i + 1 >= format.size())
                    return false;
                out.push_back(format[i + 1]);
                count = 2;
                break;
            default:
                // Time spans take no unescaped literals, not even ':'.
                return false;
        }
        i += static_cast<size_t>(count);
    }
    return true;
}

enum class SpanParse
{
    Parsed,
    BadFormat,
    Overflow,
};

// [ws][-]{ d | [d.]h:m[:s[.f]] | d:h:m:s[.f] }[ws]
SpanParse ParseTimeSpanText(std::u16string_view s, int64_t& ticks)
{
    auto white = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!s.empty() && white(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && white(s.back()))
        s.remove_suffix(1);
    const bool negative = !s.empty() && s[0] == u'-';
    if (negative)
        s.remove_prefix(1);

    // Numbers and the separators between them.
    uint64_t numbers[5];
    int32_t digitCounts[5];
    char separators[5] = {};
    int32_t count = 0;
    bool tooLarge = false;
    size_t i = 0;
    for (;;)
    {
        if (count == 5 || i >= s.size() || s[i] < u'0' || s[i] > u'9')
            return SpanParse::BadFormat;
        uint64_t number = 0;
        int32_t digits = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i, ++digits)
        {
            number = number * 10 + (s[i] - u'0');
            tooLarge |= number > 100000000;
        }
        numbers[count] = number;
        digitCounts[count++] = digits;
        if (i == s.size())
            break;
        if (s[i] != u':' && s[i] != u'.')
            return SpanParse::BadFormat;
        separators[count - 1] = char(s[i++]);
    }
    const std::string_view shape(separators, static_cast<size_t>(count - 1));
    uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    int32_t fractionDigits = 0;
    const bool withDays = shape.starts_with('.') || shape.starts_with(":::");
    const bool withFraction = shape.size() >= 3 && shape.ends_with('.');
    if (shape.empty())
        days = numbers[0];
    else if (shape == ":" || shape == "::" || shape == ".:" || shape == ".::" || shape == "::." || shape == ".::." || shape == ":::" || shape == ":::.")
    {
        int32_t k = 0;
        if (withDays)
            days = numbers[k++];
        hours = numbers[k++];
        minutes = numbers[k++];
        if (k < count - (withFraction ? 1 : 0))
            seconds = numbers[k++];
        if (withFraction)
        {
            fraction = numbers[k];
            fractionDigits = digitCounts[k];
        }
    }
    else
        return SpanParse::BadFormat;
    if (tooLarge || days > 10675199 || hours > 23 || minutes > 59 || seconds > 59 || fractionDigits > 7)
        return SpanParse::Overflow;
    for (int32_t k = fractionDigits; k < 7; ++k)
        fraction *= 10;
    const uint64_t total = (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * TimeSpan::TicksPerSecond + fraction;
    if (total > uint64_t(INT64_MAX))
        return SpanParse::Overflow;
    ticks = negative ? -int64_t(total) : int64_t(total);
    return SpanParse::Parsed;
}
} // namespace

bool AppendTimeSpanText(std::u16string& out, TimeSpan value, std::u16string_view format)
{
    const SpanParts parts = PartsOf(value);
    const uint64_t hours = parts.time / TimeSpan::TicksPerHour;
    const uint64_t minutes = parts.time / TimeSpan::TicksPerMinute % 60;
    const uint64_t seconds = parts.time / TimeSpan::TicksPerSecond % 60;
    const uint64_t fraction = parts.time % TimeSpan::TicksPerSecond;
    const bool constant = format.empty() || format == u"c" || format == u"t" || format == u"T";
    if (!constant && format != u"g" && format != u"G")
        return AppendCustomTimeSpan(out, parts, format);
    if (parts.negative)
        out.push_back(u'-');
    if (parts.days != 0 || format == u"G")
    {
        AppendPadded(out, parts.days, 1);
        out.push_back(constant ? u'.' : u':');
    }
    AppendPadded(out, hours, format == u"g" ? 1 : 2);
    out.push_back(u':');
    AppendPadded(out, minutes, 2);
    out.push_back(u':');
    AppendPadded(out, seconds, 2);
    if (fraction != 0 || format == u"G")
    {
        out.push_back(u'.');
        AppendFraction(out, fraction, format == u"g");
    }
    return true;
}

namespace System
{
TimeSpan::TimeSpan(int32_t hours, int32_t minutes, int32_t seconds)
{
    const int64_t total = int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds;
    if (total > kMaxSeconds || total < kMinSeconds)
        ThrowNew<ArgumentOutOfRangeException>(nullptr, Str(kTooLong));
    _ticks = total * TicksPerSecond;
}

TimeSpan::TimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds, int32_t milliseconds)
{
    const int64_t total = (int64_t(days) * 86400 + int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds) * 1000 + milliseconds;
    if (total > kMaxMilliseconds || total < kMinMilliseconds)
        ThrowNew<ArgumentOutOfRangeException>(nullptr, Str(kTooLong));
    _ticks = total * TicksPerMillisecond;
}

// The runtime multiplies by the reciprocals, which rounds differently from dividing.
double TimeSpan::get_TotalDays() const
{
    return double(_ticks) * (1.0 / TicksPerDay);
}

double TimeSpan::get_TotalHours() const
{
    return double(_ticks) * (1.0 / TicksPerHour);
}

double TimeSpan::get_TotalMinutes() const
{
    return double(_ticks) * (1.0 / TicksPerMinute);
}

double TimeSpan::get_TotalSeconds() const
{
    return double(_ticks) * (1.0 / TicksPerSecond);
}

double TimeSpan::get_TotalMilliseconds() const
{
    const double milliseconds = double(_ticks) * (1.0 / TicksPerMillisecond);
    return milliseconds > double(kMaxMilliseconds) ? double(kMaxMilliseconds) : milliseconds < double(kMinMilliseconds) ? double(kMinMilliseconds) : milliseconds;
}

TimeSpan TimeSpan::Add(TimeSpan other) const
{
    const int64_t result = int64_t(uint64_t(_ticks) + uint64_t(other._ticks));
    if ((_ticks < 0) == (other._ticks < 0) && (_ticks < 0) != (result < 0))
        ThrowTooLong();
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const
{
    const int64_t result = int64_t(uint64_t(_ticks) - uint64_t(other._ticks));
    if ((_ticks < 0) != (other._ticks < 0) && (_ticks < 0) != (result < 0))
        ThrowTooLong();
    return TimeSpan(result);
}

TimeSpan TimeSpan::Negate() const
{
    if (_ticks == INT64_MIN)
        ThrowNew<OverflowException>(Str("Negating the minimum value of a twos complement number is invalid."));
    return TimeSpan(-_ticks);
}

TimeSpan TimeSpan::Duration() const
{
    if (_ticks == INT64_MIN)
        ThrowNew<OverflowException>(Str("The duration cannot be returned for TimeSpan.MinValue because the absolute value of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue."));
    return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

TimeSpan TimeSpan::FromDays(double value)
{
    return Interval(value, 86400000.0);
}

TimeSpan TimeSpan::FromHours(double value)
{
    return Interval(value, 3600000.0);
}

TimeSpan TimeSpan::FromMinutes(double value)
{
    return Interval(value, 60000.0);
}

TimeSpan TimeSpan::FromSeconds(double value)
{
    return Interval(value, 1000.0);
}

TimeSpan TimeSpan::FromMilliseconds(double value)
{
    return Interval(value, 1.0);
}

Ref<String> TimeSpan::ToString() const
{
    return ToString(nullptr);
}

Ref<String> TimeSpan::ToString(const Ref<String>& format) const
{
    std::u16string text;
    if (!AppendTimeSpanText(text, *this, TextOf(format)))
        ThrowNew<FormatException>(Str("Input string was not in a correct format."));
    return NewString(text);
}

TimeSpan TimeSpan::Parse(const Ref<String>& s)
{
    if (s.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("input"));
    int64_t ticks = 0;
    switch (ParseTimeSpanText(TextOf(s), ticks))
    {
        case SpanParse::Parsed: break;
        case SpanParse::BadFormat: ThrowNew<FormatException>(Str("String was not recognized as a valid TimeSpan."));
        case SpanParse::Overflow:
            ThrowNew<OverflowException>(Str("The TimeSpan could not be parsed because at least one of the numeric components is out of range or contains too many digits."));
    }
    return TimeSpan(ticks);
}

bool TimeSpan::TryParse(const Ref<String>& s, TimeSpan& result)
{
    int64_t ticks = 0;
    const bool parsed = s.Get() != nullptr && ParseTimeSpanText(TextOf(s), ticks) == SpanParse::Parsed;
    result = TimeSpan(parsed ? ticks : 0);
    return parsed;
}
} // namespace System

REDER_VALUE_TYPE_BEGIN(System::TimeSpan, "System", "TimeSpan")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_ticks, kFieldPrivate);
    REDER_CONSTRUCTOR(void(int64_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t));
    REDER_CONSTRUCTOR(void(int32_t, int32_t, int32_t, int32_t, int32_t));
    REDER_METHOD(get_Ticks);
    REDER_METHOD(get_Days);
    REDER_METHOD(get_Hours);
    REDER_METHOD(get_Minutes);
    REDER_METHOD(get_Seconds);
    REDER_METHOD(get_Milliseconds);
    REDER_METHOD(get_TotalDays);
    REDER_METHOD(get_TotalHours);
    REDER_METHOD(get_TotalMinutes);
    REDER_METHOD(get_TotalSeconds);
    REDER_METHOD(get_TotalMilliseconds);
    REDER_METHOD(Add);
    REDER_METHOD(Subtract);
    REDER_METHOD(Negate);
    REDER_METHOD(Duration);
    REDER_METHOD(FromDays);
    REDER_METHOD(FromHours);
    REDER_METHOD(FromMinutes);
    REDER_METHOD(FromSeconds);
    REDER_METHOD(FromMilliseconds);
    REDER_METHOD(FromTicks);
    REDER_METHOD(CompareTo);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(ToString, Ref<System::String>() const);
    REDER_METHOD_SIGNATURE(ToString, Ref<System::String>(const Ref<System::String>&) const);
    REDER_METHOD(Parse);
    REDER_METHOD(TryParse).Out(1);
REDER_VALUE_TYPE_END()
