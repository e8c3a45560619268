#include "engine/scripting/runtime/ManagedStringBuilder.h"

#include <algorithm>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
[[noreturn]] void ThrowIndexOutOfCollection(const char* parameter)
{
    ThrowNew<System::ArgumentOutOfRangeException>(Str(parameter), Str("Index was out of range. Must be non-negative and less than the size of the collection."));
}

template<class T>
std::u16string NumberText(T value)
{
    std::u16string text;
    AppendManagedNumberText(text, value, {});
    return text;
}
} // namespace

namespace System::Text
{
void StringBuilder::ctor(int32_t capacity)
{
    if (capacity < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("capacity"), Str("'capacity' must be greater than zero."));
    m_ChunkChars = Array<char16_t>::New(capacity);
    m_ChunkLength = 0;
    m_MaxCapacity = INT32_MAX;
}

void StringBuilder::ctor(const Ref<String>& value, int32_t capacity)
{
    ctor(std::max(capacity, value.Get() ? value->get_Length() : 0));
    AppendText(TextOf(value));
}

char16_t* StringBuilder::Reserve(int32_t extra)
{
    if (extra > m_MaxCapacity - m_ChunkLength)
        ThrowNew<ArgumentOutOfRangeException>(Str("requiredLength"), Str("Capacity exceeds maximum capacity."));
    const int32_t needed = m_ChunkLength + extra;
    if (needed > m_ChunkChars->get_Length())
    {
        const int64_t doubled = 2 * int64_t(m_ChunkChars->get_Length());
        const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(doubled, needed), m_MaxCapacity));
        Ref<Array<char16_t>> bigger = Array<char16_t>::New(capacity);
        std::copy(m_ChunkChars->begin(), m_ChunkChars->begin() + m_ChunkLength, bigger->begin());
        m_ChunkChars = bigger;
    }
    return m_ChunkChars->begin() + m_ChunkLength;
}

void StringBuilder::AppendText(std::u16string_view text)
{
    char16_t* out = Reserve(static_cast<int32_t>(text.size()));
    std::copy(text.begin(), text.end(), out);
    m_ChunkLength += static_cast<int32_t>(text.size());
}

void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("value"), Str("Length cannot be less than zero."));
    if (length > m_ChunkLength)
        std::fill_n(Reserve(length - m_ChunkLength), length - m_ChunkLength, u'\0');
    m_ChunkLength = length;
}

int32_t StringBuilder::EnsureCapacity(int32_t capacity)
{
    if (capacity < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("capacity"), Str("Capacity must be positive."));
    if (capacity > get_Capacity())
    {
        Ref<Array<char16_t>> bigger = Array<char16_t>::New(capacity);
        std::copy(m_ChunkChars->begin(), m_ChunkChars->begin() + m_ChunkLength, bigger->begin());
        m_ChunkChars = bigger;
    }
    return get_Capacity();
}

char16_t StringBuilder::get_Chars(int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_ChunkLength))
        ThrowNew<IndexOutOfRangeException>();
    return m_ChunkChars->begin()[index];
}

void StringBuilder::set_Chars(int32_t index, char16_t value)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_ChunkLength))
        ThrowIndexOutOfCollection("index");
    m_ChunkChars->begin()[index] = value;
}

Ref<StringBuilder> StringBuilder::Append(const Ref<String>& value)
{
    AppendText(TextOf(value));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(char16_t value)
{
    AppendText(std::u16string_view(&value, 1));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(char16_t value, int32_t repeatCount)
{
    if (repeatCount < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("repeatCount"), Str("Count cannot be less than zero."));
    std::fill_n(Reserve(repeatCount), repeatCount, value);
    m_ChunkLength += repeatCount;
    return this;
}

Ref<StringBuilder> StringBuilder::Append(const Ref<String>& value, int32_t startIndex, int32_t count)
{
    if (startIndex < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("startIndex"), Str("StartIndex cannot be less than zero."));
    if (count < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("count"), Str("Count cannot be less than zero."));
    if (value.Get() == nullptr)
    {
        if (startIndex == 0 && count == 0)
            return this;
        ThrowNew<ArgumentNullException>(Str("value"));
    }
    if (count > value->get_Length() - startIndex)
        ThrowNew<ArgumentOutOfRangeException>(Str("count"), Str("Index and count must refer to a location within the string."));
    AppendText(TextOf(value).substr(static_cast<size_t>(startIndex), static_cast<size_t>(count)));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(bool value)
{
    AppendText(value ? u"True" : u"False");
    return this;
}

Ref<StringBuilder> StringBuilder::Append(int32_t value)
{
    AppendText(NumberText(value));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(int64_t value)
{
    AppendText(NumberText(value));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(float value)
{
    AppendText(NumberText(value));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(double value)
{
    AppendText(NumberText(value));
    return this;
}

Ref<StringBuilder> StringBuilder::Append(const Ref<Object>& value)
{
    if (value.Get() != nullptr)
        AppendText(TextOf(value->ToString()));
    return this;
}

Ref<StringBuilder> StringBuilder::AppendLine()
{
    return Append(u'\n');
}

Ref<StringBuilder> StringBuilder::AppendLine(const Ref<String>& value)
{
    Append(value);
    return Append(u'\n');
}

Ref<StringBuilder> StringBuilder::AppendFormat(const Ref<String>& format, const Ref<Object>& arg0)
{
    AppendText(TextOf(String::Format(format, arg0)));
    return this;
}

Ref<StringBuilder> StringBuilder::AppendFormat(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1)
{
    AppendText(TextOf(String::Format(format, arg0, arg1)));
    return this;
}

Ref<StringBuilder> StringBuilder::AppendFormat(const Ref<String>& format, const Ref<Object>& arg0, const Ref<Object>& arg1, const Ref<Object>& arg2)
{
    AppendText(TextOf(String::Format(format, arg0, arg1, arg2)));
    return this;
}

Ref<StringBuilder> StringBuilder::AppendFormat(const Ref<String>& format, const Ref<Array<Object>>& args)
{
    AppendText(TextOf(String::Format(format, args)));
    return this;
}

Ref<StringBuilder> StringBuilder::Insert(int32_t index, const Ref<String>& value)
{
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_ChunkLength))
        ThrowIndexOutOfCollection("index");
    const std::u16string_view text = TextOf(value);
    const int32_t count = static_cast<int32_t>(text.size());
    Reserve(count);
    char16_t* chars = m_ChunkChars->begin();
    std::copy_backward(chars + index, chars + m_ChunkLength, chars + m_ChunkLength + count);
    std::copy(text.begin(), text.end(), chars + index);
    m_ChunkLength += count;
    return this;
}

Ref<StringBuilder> StringBuilder::Remove(int32_t startIndex, int32_t length)
{
    if (length < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("length"), Str("Length cannot be less than zero."));
    if (startIndex < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("startIndex"), Str("StartIndex cannot be less than zero."));
    if (length > m_ChunkLength - startIndex)
        ThrowNew<ArgumentOutOfRangeException>(Str("index"), Str("Index and length must refer to a location within the string."));
    char16_t* chars = m_ChunkChars->begin();
    std::copy(chars + startIndex + length, chars + m_ChunkLength, chars + startIndex);
    m_ChunkLength -= length;
    return this;
}

Ref<StringBuilder> StringBuilder::Replace(const Ref<String>& oldValue, const Ref<String>& newValue)
{
    if (oldValue.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("oldValue"));
    if (oldValue->get_Length() == 0)
        ThrowNew<ArgumentException>(Str("String cannot be of zero length."), Str("oldValue"));
    const std::u16string_view from = TextOf(oldValue), to = TextOf(newValue);
    std::u16string result;
    const std::u16string_view text = Text();
    for (size_t i = 0; i < text.size();)
    {
        if (text.substr(i, from.size()) == from)
        {
            result.append(to);
            i += from.size();
        }
        else
            result.push_back(text[i++]);
    }
    m_ChunkLength = 0;
    AppendText(result);
    return this;
}

Ref<StringBuilder> StringBuilder::Replace(char16_t oldChar, char16_t newChar)
{
    std::replace(m_ChunkChars->begin(), m_ChunkChars->begin() + m_ChunkLength, oldChar, newChar);
    return this;
}

Ref<StringBuilder> StringBuilder::Clear()
{
    m_ChunkLength = 0;
    return this;
}

Ref<String> StringBuilder::ToString()
{
    return NewString(Text());
}

Ref<String> StringBuilder::ToString(int32_t startIndex, int32_t length)
{
    if (startIndex < 0 || startIndex > m_ChunkLength)
        ThrowNew<ArgumentOutOfRangeException>(Str("startIndex"), Str("StartIndex cannot be less than zero."));
    if (length < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("length"), Str("Length cannot be less than zero."));
    if (length > m_ChunkLength - startIndex)
        ThrowNew<ArgumentOutOfRangeException>(Str("chunkLength"), Str("Index and length must refer to a location within the string."));
    return NewString(Text().substr(static_cast<size_t>(startIndex), static_cast<size_t>(length)));
}

REDER_CLASS_BEGIN(StringBuilder, "System.Text", "StringBuilder")
    d.Flags(kTypeAttributeSealed | kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_ChunkChars, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ChunkLength, kFieldAssembly);
    REDER_FIELD_ACCESS(m_MaxCapacity, kFieldAssembly);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_CONSTRUCTOR(void(const Ref<String>&));
    REDER_CONSTRUCTOR(void(const Ref<String>&, int32_t));
    REDER_METHOD(get_Length);
    REDER_METHOD(set_Length);
    REDER_METHOD(get_Capacity);
    REDER_METHOD(get_MaxCapacity);
    REDER_METHOD(EnsureCapacity);
    REDER_METHOD(get_Chars);
    REDER_METHOD(set_Chars);
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(const Ref<String>&));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(char16_t));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(char16_t, int32_t));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(const Ref<String>&, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(bool));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(int32_t));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(int64_t));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(float));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(double));
    REDER_METHOD_SIGNATURE(Append, Ref<StringBuilder>(const Ref<Object>&));
    REDER_METHOD_SIGNATURE(AppendLine, Ref<StringBuilder>());
    REDER_METHOD_SIGNATURE(AppendLine, Ref<StringBuilder>(const Ref<String>&));
    REDER_METHOD_SIGNATURE(AppendFormat, Ref<StringBuilder>(const Ref<String>&, const Ref<Object>&));
    REDER_METHOD_SIGNATURE(AppendFormat, Ref<StringBuilder>(const Ref<String>&, const Ref<Object>&, const Ref<Object>&));
    REDER_METHOD_SIGNATURE(AppendFormat, Ref<StringBuilder>(const Ref<String>&, const Ref<Object>&, const Ref<Object>&, const Ref<Object>&));
    REDER_METHOD_SIGNATURE(AppendFormat, Ref<StringBuilder>(const Ref<String>&, const Ref<Array<Object>>&));
    REDER_METHOD(Insert);
    REDER_METHOD(Remove);
    REDER_METHOD_SIGNATURE(Replace, Ref<StringBuilder>(const Ref<String>&, const Ref<String>&));
    REDER_METHOD_SIGNATURE(Replace, Ref<StringBuilder>(char16_t, char16_t));
    REDER_METHOD(Clear);
    REDER_METHOD_SIGNATURE(ToString, Ref<String>());
    REDER_METHOD_SIGNATURE(ToString, Ref<String>(int32_t, int32_t));
REDER_CLASS_END()
} // namespace System::Text
