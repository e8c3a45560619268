// System.String: immutable UTF-16 text. Layout: header, the length in code units (int32) at 16,
// the code units from 20, followed by a zero unit.
#pragma once
#include <cstdint>
#include <string>
#include "engine/scripting/runtime/ManagedObject.h"

namespace System
{
template<class T> class Array;

class String final : public Object
{
    REDER_CLASS(String, Object);

    static Ref<String> New(const char* utf8);
    // Malformed UTF-8 gives the empty string.
    static Ref<String> FromUtf8(const char* bytes, int32_t byteCount);
    static Ref<String> FromUtf16(const char16_t* units, int32_t count);
    // A string of `length` zero units, for code that fills it before anyone else sees it.
    static Ref<String> Allocate(int32_t length);
    static Ref<String> get_Empty();

    int32_t get_Length() const { return m_Length; }
    // System.IndexOutOfRangeException outside [0, length).
    char16_t get_Chars(int32_t index) const;
    const char16_t* Chars() const { return &m_FirstChar; }
    char16_t* MutableChars() { return &m_FirstChar; }
    // Lenient: unpaired surrogates are kept as their own three-byte forms.
    std::string ToUtf8() const;

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;
    Ref<String> ToString() override { return this; }

    // Ordinal comparisons, as the managed operators do.
    static bool Equals(const Ref<String>& a, const Ref<String>& b);
    static int32_t CompareOrdinal(const Ref<String>& a, const Ref<String>& b);
    static bool IsNullOrEmpty(const Ref<String>& text);
    static Ref<String> Concat(const Ref<String>& a, const Ref<String>& b);
    static Ref<String> Concat(const Ref<String>& a, const Ref<String>& b, const Ref<String>& c);

    // System.ArgumentOutOfRangeException for a range outside the string.
    Ref<String> Substring(int32_t start);
    Ref<String> Substring(int32_t start, int32_t length);
    int32_t IndexOf(char16_t unit);
    int32_t IndexOf(const Ref<String>& text);
    int32_t LastIndexOf(char16_t unit);
    bool Contains(const Ref<String>& text) { return IndexOf(text) >= 0; }
    bool StartsWith(const Ref<String>& text);
    bool EndsWith(const Ref<String>& text);
    Ref<String> Replace(const Ref<String>& oldText, const Ref<String>& newText);
    Ref<String> ToUpperInvariant();
    Ref<String> ToLowerInvariant();
    Ref<String> Trim();

    // Composite formatting in the invariant culture (ManagedFormat.h): "{0}", "{1,-8}",
    // "{2:F2}", "{{" and "}}". Values are passed boxed: Format(Str("{0}"), Box(3)).
    static Ref<String> Format(const Ref<String>& format, const Ref<Object>& arg0);
    static Ref<String> Format(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1);
    static Ref<String> Format(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1, const Ref<Object>& arg2);
    static Ref<String> Format(const Ref<String>& format, const Ref<Array<Object>>& args);

private:
    friend struct ::ManagedLayout;
    int32_t m_Length;
    char16_t m_FirstChar;
};
} // namespace System

// Shorthand for a managed string from UTF-8 text: Str("Hero").
inline Ref<System::String> Str(const char* utf8)
{
    return System::String::New(utf8);
}
