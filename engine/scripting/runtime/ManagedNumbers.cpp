#include "engine/scripting/runtime/ManagedNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedCulture.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumberFormat.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
enum class ParseOutcome
{
    Parsed,
    BadFormat,
    Overflow,
};

std::u16string_view TrimNumberWhiteSpace(std::u16string_view s)
{
    auto white = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!s.empty() && white(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && white(s.back()))
        s.remove_suffix(1);
    return s;
}

// [white space][sign]digits[white space]. Digits that overflow still have to be digits.
ParseOutcome ParseIntegerText(std::u16string_view s, bool& negative, uint64_t& magnitude)
{
    s = TrimNumberWhiteSpace(s);
    negative = false;
    magnitude = 0;
    size_t i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return ParseOutcome::BadFormat;
    bool overflow = false;
    for (; i < s.size(); ++i)
    {
        if (s[i] < u'0' || s[i] > u'9')
            return ParseOutcome::BadFormat;
        const uint64_t digit = s[i] - u'0';
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    return overflow ? ParseOutcome::Overflow : ParseOutcome::Parsed;
}

template<class T>
ParseOutcome ToInteger(bool negative, uint64_t magnitude, T& result)
{
    const uint64_t maximum = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if constexpr (std::is_signed_v<T>)
    {
        if (magnitude > maximum + (negative ? 1 : 0))
            return ParseOutcome::Overflow;
        result = static_cast<T>(negative ? 0 - magnitude : magnitude);
    }
    else
    {
        if ((negative && magnitude != 0) || magnitude > maximum)
            return ParseOutcome::Overflow;
        result = static_cast<T>(magnitude);
    }
    return ParseOutcome::Parsed;
}

// [white space][sign]digits with group separators[.digits][e[sign]digits][white space], or one
// of the invariant symbols. "-0" gives positive zero, as the runtime's parser does.
ParseOutcome ParseFloatText(std::u16string_view s, double& value)
{
    s = TrimNumberWhiteSpace(s);
    if (s == u"Infinity" || s == u"-Infinity" || s == u"NaN")
    {
        value = s[0] == u'N' ? std::numeric_limits<double>::quiet_NaN() : (s[0] == u'-' ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
        return ParseOutcome::Parsed;
    }
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    // The significant digits without leading zeros; value = digits × 10^exponent.
    std::string digits;
    int64_t exponent = 0;
    bool anyDigit = false;
    auto isDigit = [&](size_t at) { return at < s.size() && s[at] >= u'0' && s[at] <= u'9'; };
    for (; i < s.size(); ++i)
    {
        if (isDigit(i))
        {
            anyDigit = true;
            if (!digits.empty() || s[i] != u'0')
                digits.push_back(char(s[i]));
        }
        else if (s[i] != u',' || !anyDigit)
            break;
    }
    if (i < s.size() && s[i] == u'.')
        for (++i; isDigit(i); ++i)
        {
            anyDigit = true;
            exponent--;
            if (!digits.empty() || s[i] != u'0')
                digits.push_back(char(s[i]));
        }
    if (!anyDigit)
        return ParseOutcome::BadFormat;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E'))
    {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            negativeExponent = s[i++] == u'-';
        if (!isDigit(i))
            return ParseOutcome::BadFormat;
        int64_t written = 0;
        for (; isDigit(i); ++i)
            written = std::min<int64_t>(written * 10 + (s[i] - u'0'), 1000000000);
        exponent += negativeExponent ? -written : written;
    }
    if (i != s.size())
        return ParseOutcome::BadFormat;
    if (digits.empty())
    {
        value = 0.0;
        return ParseOutcome::Parsed;
    }
    const std::string text = digits + "e" + std::to_string(exponent);
    double parsed = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), parsed).ec == std::errc::result_out_of_range)
    {
        if (static_cast<int64_t>(digits.size()) + exponent > 0)
            return ParseOutcome::Overflow;
        parsed = 0.0;
    }
    value = negative ? -parsed : parsed;
    return ParseOutcome::Parsed;
}

template<class T>
ParseOutcome ParseNumberText(std::u16string_view s, T& result)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        double value = 0.0;
        const ParseOutcome outcome = ParseFloatText(s, value);
        if (outcome != ParseOutcome::Parsed)
            return outcome;
        result = static_cast<T>(value);
        return std::isinf(result) && !std::isinf(value) ? ParseOutcome::Overflow : ParseOutcome::Parsed;
    }
    else
    {
        bool negative = false;
        uint64_t magnitude = 0;
        const ParseOutcome outcome = ParseIntegerText(s, negative, magnitude);
        return outcome == ParseOutcome::Parsed ? ToInteger(negative, magnitude, result) : outcome;
    }
}

template<class T>
const char* OverflowMessage()
{
    if constexpr (std::is_same_v<T, int8_t>) return "Value was either too large or too small for a signed byte.";
    else if constexpr (std::is_same_v<T, uint8_t>) return "Value was either too large or too small for an unsigned byte.";
    else if constexpr (std::is_same_v<T, int16_t>) return "Value was either too large or too small for an Int16.";
    else if constexpr (std::is_same_v<T, uint16_t>) return "Value was either too large or too small for a UInt16.";
    else if constexpr (std::is_same_v<T, int32_t>) return "Value was either too large or too small for an Int32.";
    else if constexpr (std::is_same_v<T, uint32_t>) return "Value was either too large or too small for a UInt32.";
    else if constexpr (std::is_same_v<T, int64_t>) return "Value was either too large or too small for an Int64.";
    else if constexpr (std::is_same_v<T, uint64_t>) return "Value was either too large or too small for a UInt64.";
    else if constexpr (std::is_same_v<T, float>) return "Value was either too large or too small for a Single.";
    else return "Value was either too large or too small for a Double.";
}
} // namespace

template<class T>
bool AppendManagedNumberText(std::u16string& out, T value, std::u16string_view format)
{
    if constexpr (std::is_same_v<T, double>)
        return AppendManagedDouble(out, value, format);
    else if constexpr (std::is_same_v<T, float>)
        return AppendManagedSingle(out, value, format);
    else if constexpr (std::is_signed_v<T>)
        return AppendManagedSigned(out, value, sizeof(T), format);
    else
        return AppendManagedUnsigned(out, value, format);
}

template<class T>
Ref<System::String> ManagedNumber<T>::ToString() const
{
    return ToString(nullptr);
}

template<class T>
Ref<System::String> ManagedNumber<T>::ToString(const Ref<System::String>& format) const
{
    std::u16string text;
    if (!AppendManagedNumberText(text, m_value, TextOf(format)))
        ThrowNew<System::FormatException>(Str(kBadNumberFormatMessage));
    InvariantNumberToCurrentCulture(text);
    return NewString(text);
}

template<class T>
T ManagedNumber<T>::Parse(const Ref<System::String>& s)
{
    if (s.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("s"));
    T result = 0;
    std::u16string scratch;
    switch (ParseNumberText(CurrentCultureNumberToInvariant(TextOf(s), scratch), result))
    {
        case ParseOutcome::Parsed: return result;
        case ParseOutcome::BadFormat: ThrowNew<System::FormatException>(Str("Input string was not in a correct format."));
        case ParseOutcome::Overflow: ThrowNew<System::OverflowException>(Str(OverflowMessage<T>()));
    }
    return result;
}

template<class T>
bool ManagedNumber<T>::TryParse(const Ref<System::String>& s, T& result)
{
    result = 0;
    std::u16string scratch;
    if (s.Get() == nullptr || ParseNumberText(CurrentCultureNumberToInvariant(TextOf(s), scratch), result) != ParseOutcome::Parsed)
    {
        result = 0;
        return false;
    }
    return true;
}

template<class T>
void DescribeNumberMembers(ManagedClassDescriber<T>& d)
{
    using Number = ManagedNumber<T>;
    d.Method("ToString", static_cast<Ref<System::String> (Number::*)() const>(&Number::ToString));
    d.Method("ToString", static_cast<Ref<System::String> (Number::*)(const Ref<System::String>&) const>(&Number::ToString));
    d.Method("Parse", &Number::Parse);
    d.Method("TryParse", &Number::TryParse).Out(1);
}

#define REDER_NUMBER_TYPE(T)                                                                   \
    template struct ManagedNumber<T>;                                                          \
    template bool AppendManagedNumberText<T>(std::u16string&, T, std::u16string_view);         \
    template void DescribeNumberMembers<T>(ManagedClassDescriber<T>&);
REDER_NUMBER_TYPE(int8_t)
REDER_NUMBER_TYPE(uint8_t)
REDER_NUMBER_TYPE(int16_t)
REDER_NUMBER_TYPE(uint16_t)
REDER_NUMBER_TYPE(int32_t)
REDER_NUMBER_TYPE(uint32_t)
REDER_NUMBER_TYPE(int64_t)
REDER_NUMBER_TYPE(uint64_t)
REDER_NUMBER_TYPE(float)
REDER_NUMBER_TYPE(double)
#undef REDER_NUMBER_TYPE
