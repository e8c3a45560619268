// System.Text.StringBuilder: a growable UTF-16 buffer on the collected heap. Numbers append their
// invariant text ("G"), booleans "True"/"False", other objects their ToString(); null appends
// nothing. Write u'x' for one character: a plain char promotes to a number.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace System::Text
{
class StringBuilder final : public Object
{
    REDER_CLASS(StringBuilder, Object);

    void ctor() { ctor(16); }
    // System.ArgumentOutOfRangeException for a negative capacity.
    void ctor(int32_t capacity);
    void ctor(const Ref<String>& value) { ctor(value, 16); }
    void ctor(const Ref<String>& value, int32_t capacity);

    int32_t get_Length() const { return m_ChunkLength; }
    // Shortens, or pads with '\0'.
    void set_Length(int32_t length);
    int32_t get_Capacity() { return m_ChunkChars->get_Length(); }
    int32_t get_MaxCapacity() const { return m_MaxCapacity; }
    int32_t EnsureCapacity(int32_t capacity);
    // System.IndexOutOfRangeException / ArgumentOutOfRangeException outside [0, Length).
    char16_t get_Chars(int32_t index);
    void set_Chars(int32_t index, char16_t value);

    Ref<StringBuilder> Append(const Ref<String>& value);
    Ref<StringBuilder> Append(char16_t value);
    Ref<StringBuilder> Append(char16_t value, int32_t repeatCount);
    Ref<StringBuilder> Append(const Ref<String>& value, int32_t startIndex, int32_t count);
    Ref<StringBuilder> Append(bool value);
    Ref<StringBuilder> Append(int32_t value);
    Ref<StringBuilder> Append(int64_t value);
    Ref<StringBuilder> Append(float value);
    Ref<StringBuilder> Append(double value);
    Ref<StringBuilder> Append(const Ref<Object>& value);
    // With "\n", the platform's line end.
    Ref<StringBuilder> AppendLine();
    Ref<StringBuilder> AppendLine(const Ref<String>& value);
    // Composite formatting, as String.Format.
    Ref<StringBuilder> AppendFormat(const Ref<String>& format, const Ref<Object>& arg0);
    Ref<StringBuilder> AppendFormat(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1);
    Ref<StringBuilder> AppendFormat(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1, const Ref<Object>& arg2);
    Ref<StringBuilder> AppendFormat(const Ref<String>& format, const Ref<Array<Object>>& args);

    Ref<StringBuilder> Insert(int32_t index, const Ref<String>& value);
    Ref<StringBuilder> Remove(int32_t startIndex, int32_t length);
    Ref<StringBuilder> Replace(const Ref<String>& oldValue, const Ref<String>& newValue);
    Ref<StringBuilder> Replace(char16_t oldChar, char16_t newChar);
    Ref<StringBuilder> Clear();

    Ref<String> ToString() override;
    Ref<String> ToString(int32_t startIndex, int32_t length);

    // Native text, for the base class library's own code.
    void AppendText(std::u16string_view text);
    std::u16string_view Text() const { return std::u16string_view(m_ChunkChars.Get()->begin(), static_cast<size_t>(m_ChunkLength)); }

    Ref<Array<char16_t>> m_ChunkChars;
    int32_t m_ChunkLength;
    int32_t m_MaxCapacity;

private:
    // Room for `extra` more characters; answers where they go.
    char16_t* Reserve(int32_t extra);
};
} // namespace System::Text
