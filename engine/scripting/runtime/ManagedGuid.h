// System.Guid: 16 bytes in the runtime's field order (an int, two shorts, eight bytes), random
// version-4 values from NewGuid, and the text forms "D" (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx),
// "N" (32 digits), "B" ({D}), "P" ((D)) and "X" ({0x...,{0x..,...}}), always in lowercase.
#pragma once
#include <cstdint>
#include <string>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace System
{
struct Guid
{
    int32_t _a;
    int16_t _b;
    int16_t _c;
    uint8_t _d, _e, _f, _g, _h, _i, _j, _k;

    static const Guid Empty;

    // From the byte order of ToByteArray: the int and the shorts little-endian, then the bytes.
    static Guid FromBytes(const uint8_t* bytes);
    // System.ArgumentException unless there are exactly 16 bytes.
    void ctor(const Ref<Array<uint8_t>>& bytes);
    // As Parse.
    void ctor(const Ref<String>& text) { *this = Parse(text); }

    static Guid NewGuid();
    Ref<Array<uint8_t>> ToByteArray() const;

    // "D".
    Ref<String> ToString() const;
    // "D", "N", "B", "P" or "X" in either case (null or empty: "D"); System.FormatException for
    // other formats.
    Ref<String> ToString(const Ref<String>& format) const;
    // Any of the forms, with white space around. System.FormatException for other text,
    // System.ArgumentNullException for null.
    static Guid Parse(const Ref<String>& input);
    static bool TryParse(const Ref<String>& input, Guid& result);
    // Only the form the format names.
    static Guid ParseExact(const Ref<String>& input, const Ref<String>& format);
    static bool TryParseExact(const Ref<String>& input, const Ref<String>& format, Guid& result);

    bool Equals(const Guid& other) const { return *this == other; }
    int32_t GetHashCode() const;
    // Field by field, each unsigned.
    int32_t CompareTo(const Guid& other) const;
    friend bool operator==(const Guid& a, const Guid& b) = default;
};

inline constexpr Guid Guid::Empty{};
} // namespace System

REDER_VALUE_TYPE(System::Guid);

// Appends a GUID by a format; false for a bad format.
bool AppendGuidText(std::u16string& out, const System::Guid& value, std::u16string_view format);
