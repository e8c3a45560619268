// The members of the managed number types (System.Int32, System.Single ...): text in the
// invariant culture both ways. Each type is a struct holding the value as the runtime does
// (m_value), so the instance methods registered on System.Int32 receive the address of the value's
// bytes:
//
//   Ref<String> text = System::Int32{42}.ToString(Str("D4"));   // "0042"
//   int32_t value = System::Int32::Parse(Str(" -17 "));
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "engine/scripting/runtime/ManagedString.h"

template<class T> class ManagedClassDescriber;

template<class T>
struct ManagedNumber
{
    T m_value;

    // "G": all digits of an integer, 15 significant digits of a double, 7 of a float.
    Ref<System::String> ToString() const;
    // A standard or custom numeric format (ManagedNumberFormat.h); null or empty is "G".
    // System.FormatException for a format the type does not accept.
    Ref<System::String> ToString(const Ref<System::String>& format) const;

    // Integers: white space around, a leading sign, decimal digits. Floating point: also a decimal
    // point, group separators before it, an exponent, and "Infinity", "-Infinity", "NaN".
    // System.ArgumentNullException for null, System.FormatException for other text,
    // System.OverflowException for a value out of the type's range.
    static T Parse(const Ref<System::String>& s);
    // As Parse, answering false (and 0) instead of throwing.
    static bool TryParse(const Ref<System::String>& s, T& result);
};

namespace System
{
using SByte = ManagedNumber<int8_t>;
using Byte = ManagedNumber<uint8_t>;
using Int16 = ManagedNumber<int16_t>;
using UInt16 = ManagedNumber<uint16_t>;
using Int32 = ManagedNumber<int32_t>;
using UInt32 = ManagedNumber<uint32_t>;
using Int64 = ManagedNumber<int64_t>;
using UInt64 = ManagedNumber<uint64_t>;
using Single = ManagedNumber<float>;
using Double = ManagedNumber<double>;
} // namespace System

// Appends the text of a number of type T by a format; false for a format the type does not accept.
template<class T>
bool AppendManagedNumberText(std::u16string& out, T value, std::u16string_view format);

// Registers the members above on the number type's class (the base class library's registration).
template<class T>
void DescribeNumberMembers(ManagedClassDescriber<T>& d);
