#include "engine/scripting/runtime/ManagedString.h"

#include <cstring>
#include "engine/core/paths/UnicodeConversion.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
        c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Invariant case mapping of ASCII and Latin-1.
char16_t ToUpperInvariantUnit(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    return c;
}

char16_t ToLowerInvariantUnit(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    return c;
}

[[noreturn]] void ThrowOutOfRange(const char* parameter, const char* message)
{
    ThrowNew<System::ArgumentOutOfRangeException>(Str(parameter), Str(message));
}
} // namespace

namespace System
{
Ref<String> String::Allocate(int32_t length)
{
    if (length <= 0)
        return get_Empty();
    const size_t size = 20 + 2 * (static_cast<size_t>(length) + 1);
    String* string = static_cast<String*>(AllocateManagedObjectOfSize(ClassOf(), size));
    string->m_Length = length;
    return string;
}

Ref<String> String::get_Empty()
{
    static Rooted<String> empty(static_cast<String*>(AllocateManagedObjectOfSize(ClassOf(), 22)));
    return empty.Get();
}

Ref<String> String::New(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return FromUtf8(utf8, static_cast<int32_t>(strlen(utf8)));
}

Ref<String> String::FromUtf8(const char* bytes, int32_t byteCount)
{
    if (bytes == nullptr || byteCount <= 0)
        return get_Empty();
    // Decode into a collected scratch block first: the length is only known afterwards.
    uint16_t stackUnits[256];
    uint16_t* units = byteCount <= 256 ? stackUnits : static_cast<uint16_t*>(AllocateCollectedMemory(2 * static_cast<size_t>(byteCount), true));
    int32_t unitCount = 0;
    if (!ConvertUTF8ToUTF16(bytes, byteCount, units, unitCount))
        return get_Empty();
    return FromUtf16(reinterpret_cast<const char16_t*>(units), unitCount);
}

Ref<String> String::FromUtf16(const char16_t* units, int32_t count)
{
    Ref<String> string = Allocate(count);
    if (count > 0)
        memcpy(string.Get()->MutableChars(), units, 2 * static_cast<size_t>(count));
    return string;
}

char16_t String::get_Chars(int32_t index) const
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
        ThrowNew<IndexOutOfRangeException>();
    return Chars()[index];
}

std::string String::ToUtf8() const
{
    std::string text(4 * static_cast<size_t>(m_Length), '\0');
    int32_t byteCount = 0;
    if (!ConvertUTF16ToUTF8(reinterpret_cast<const uint16_t*>(Chars()), m_Length, text.data(), byteCount))
        byteCount = 0;
    text.resize(static_cast<size_t>(byteCount));
    return text;
}

bool String::Equals(Object* other)
{
    if (other == nullptr || other->GetManagedClass() != GetManagedClass())
        return false;
    return Equals(Ref<String>(this), Ref<String>(static_cast<String*>(other)));
}

int32_t String::GetHashCode()
{
    uint32_t hash = 2166136261u;
    for (int32_t i = 0; i < m_Length; ++i)
    {
        hash ^= Chars()[i];
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

bool String::Equals(const Ref<String>& a, const Ref<String>& b)
{
    if (a.Get() == b.Get())
        return true;
    if (a.Get() == nullptr || b.Get() == nullptr || a.Get()->m_Length != b.Get()->m_Length)
        return false;
    return memcmp(a.Get()->Chars(), b.Get()->Chars(), 2 * static_cast<size_t>(a.Get()->m_Length)) == 0;
}

int32_t String::CompareOrdinal(const Ref<String>& a, const Ref<String>& b)
{
    if (a.Get() == b.Get())
        return 0;
    if (a.Get() == nullptr)
        return -1;
    if (b.Get() == nullptr)
        return 1;
    const int32_t count = a.Get()->m_Length < b.Get()->m_Length ? a.Get()->m_Length : b.Get()->m_Length;
    for (int32_t i = 0; i < count; ++i)
        if (a.Get()->Chars()[i] != b.Get()->Chars()[i])
            return a.Get()->Chars()[i] - b.Get()->Chars()[i];
    return a.Get()->m_Length - b.Get()->m_Length;
}

bool String::IsNullOrEmpty(const Ref<String>& text)
{
    return text.Get() == nullptr || text.Get()->m_Length == 0;
}

Ref<String> String::Concat(const Ref<String>& a, const Ref<String>& b)
{
    return Concat(a, b, nullptr);
}

Ref<String> String::Concat(const Ref<String>& a, const Ref<String>& b, const Ref<String>& c)
{
    const Ref<String> parts[] = {a, b, c};
    int64_t length = 0;
    for (const Ref<String>& part : parts)
        length += part.Get() ? part.Get()->m_Length : 0;
    if (length > INT32_MAX / 2)
        ThrowNew<OutOfMemoryException>();
    Ref<String> result = Allocate(static_cast<int32_t>(length));
    char16_t* out = result.Get()->MutableChars();
    for (const Ref<String>& part : parts)
    {
        if (part.Get() == nullptr)
            continue;
        memcpy(out, part.Get()->Chars(), 2 * static_cast<size_t>(part.Get()->m_Length));
        out += part.Get()->m_Length;
    }
    return result;
}

Ref<String> String::Substring(int32_t start)
{
    if (start < 0 || start > m_Length)
        ThrowOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    return Substring(start, m_Length - start);
}

Ref<String> String::Substring(int32_t start, int32_t length)
{
    if (start < 0 || start > m_Length)
        ThrowOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0 || length > m_Length - start)
        ThrowOutOfRange("length", "Index and length must refer to a location within the string.");
    if (start == 0 && length == m_Length)
        return this;
    return FromUtf16(Chars() + start, length);
}

int32_t String::IndexOf(char16_t unit)
{
    for (int32_t i = 0; i < m_Length; ++i)
        if (Chars()[i] == unit)
            return i;
    return -1;
}

int32_t String::IndexOf(const Ref<String>& text)
{
    const String* needle = text.operator->();
    for (int32_t i = 0; i + needle->m_Length <= m_Length; ++i)
        if (memcmp(Chars() + i, needle->Chars(), 2 * static_cast<size_t>(needle->m_Length)) == 0)
            return i;
    return -1;
}

int32_t String::LastIndexOf(char16_t unit)
{
    for (int32_t i = m_Length - 1; i >= 0; --i)
        if (Chars()[i] == unit)
            return i;
    return -1;
}

bool String::StartsWith(const Ref<String>& text)
{
    const String* prefix = text.operator->();
    return prefix->m_Length <= m_Length && memcmp(Chars(), prefix->Chars(), 2 * static_cast<size_t>(prefix->m_Length)) == 0;
}

bool String::EndsWith(const Ref<String>& text)
{
    const String* suffix = text.operator->();
    return suffix->m_Length <= m_Length &&
        memcmp(Chars() + (m_Length - suffix->m_Length), suffix->Chars(), 2 * static_cast<size_t>(suffix->m_Length)) == 0;
}

Ref<String> String::Replace(const Ref<String>& oldText, const Ref<String>& newText)
{
    const String* from = oldText.operator->();
    if (from->m_Length == 0)
        ThrowNew<ArgumentException>(Str("String cannot be of zero length."), Str("oldValue"));
    const int32_t toLength = newText.Get() ? newText.Get()->m_Length : 0;
    std::u16string result;
    int32_t i = 0;
    while (i < m_Length)
    {
        if (i + from->m_Length <= m_Length && memcmp(Chars() + i, from->Chars(), 2 * static_cast<size_t>(from->m_Length)) == 0)
        {
            result.append(newText.Get() ? newText.Get()->Chars() : u"", static_cast<size_t>(toLength));
            i += from->m_Length;
        }
        else
            result.push_back(Chars()[i++]);
    }
    return FromUtf16(result.data(), static_cast<int32_t>(result.size()));
}

Ref<String> String::ToUpperInvariant()
{
    Ref<String> result = Allocate(m_Length);
    for (int32_t i = 0; i < m_Length; ++i)
        result.Get()->MutableChars()[i] = ToUpperInvariantUnit(Chars()[i]);
    return result;
}

Ref<String> String::ToLowerInvariant()
{
    Ref<String> result = Allocate(m_Length);
    for (int32_t i = 0; i < m_Length; ++i)
        result.Get()->MutableChars()[i] = ToLowerInvariantUnit(Chars()[i]);
    return result;
}

Ref<String> String::Trim()
{
    int32_t start = 0, end = m_Length;
    while (start < end && IsWhiteSpace(Chars()[start]))
        ++start;
    while (end > start && IsWhiteSpace(Chars()[end - 1]))
        --end;
    return Substring(start, end - start);
}
} // namespace System
