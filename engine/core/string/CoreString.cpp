#include "engine/core/string/CoreString.h"
#include <cstring>
#include <type_traits>
#include "engine/core/hash/CityHash.h"
#include "engine/core/memory/Memory.h"

namespace core
{
namespace
{
template<class T>
size_t TextLength(const T* text)
{
    if (text == nullptr)
        return 0;
    if constexpr (std::is_same_v<T, char>)
        return std::strlen(text);
    size_t n = 0;
    while (text[n] != T(0))
        ++n;
    return n;
}

// Whether p lies in [first, first + count); plain address compares, the ranges may be unrelated.
template<class T>
bool PointsInto(const T* p, const T* first, size_t count)
{
    auto address = reinterpret_cast<uintptr_t>(p);
    auto begin = reinterpret_cast<uintptr_t>(first);
    return address >= begin && address < begin + count * sizeof(T);
}

template<class T>
T* AllocateBlock(size_t capacity, MemLabelId label)
{
    return static_cast<T*>(MallocWithLabel((capacity + 1) * sizeof(T), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
}

template<class T>
unsigned FoldAscii(T c, bool ignoreCase)
{
    auto u = unsigned(std::make_unsigned_t<T>(c));
    return ignoreCase && u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}
} // namespace

template<class T>
StringStorageDefault<T>::~StringStorageDefault()
{
    FreeOwned();
}

template<class T>
void StringStorageDefault<T>::FreeOwned()
{
    if (m_data != nullptr && m_capacity != 0)
        FreeWithLabel(m_data, m_label);
    m_data = nullptr;
}

// Storage for length characters in a string that holds no block: inline below 16, else a
// block of exactly length + 1.
template<class T>
void StringStorageDefault<T>::NewStorage(size_t length)
{
    if (length <= kInlineCapacity)
    {
        m_data = nullptr;
        return;
    }
    m_data = AllocateBlock<T>(length, m_label);
    m_capacity = length;
}

template<class T>
void StringStorageDefault<T>::Assign(const T* chars, size_t length)
{
    T* dst = const_cast<T*>(data());
    if (!is_reference() && PointsInto(chars, dst, m_size))
    {
        // A part of itself: cut to the characters that remain after the source, move in place.
        size_t available = m_size - size_t(chars - dst);
        if (length > available)
            length = available;
        if (chars != dst)
            std::memmove(dst, chars, length * sizeof(T));
        dst[length] = T(0);
        m_size = length;
        return;
    }
    // A reference never writes into the characters it refers to; they stay valid as a source.
    if (is_reference())
        NewStorage(length);
    else if (capacity() < length)
    {
        FreeOwned();
        NewStorage(length);
    }
    T* out = m_data != nullptr ? m_data : m_inline;
    if (length != 0)
        std::memmove(out, chars, length * sizeof(T));
    out[length] = T(0);
    m_size = length;
}

template<class T>
void StringStorageDefault<T>::Reserve(size_t n)
{
    // Never below the size: the characters in use must keep their storage.
    if (n < m_size)
        n = m_size;
    if (m_data == nullptr)
    {
        if (n <= kInlineCapacity)
            return;
        T* block = AllocateBlock<T>(n, m_label);
        std::memcpy(block, m_inline, (m_size + 1) * sizeof(T));
        m_data = block;
        m_capacity = n;
    }
    else if (m_capacity != 0)
    {
        if (n > kInlineCapacity)
        {
            m_data = static_cast<T*>(ReallocWithLabel(m_data, (n + 1) * sizeof(T), 16, m_label, kAllocateOptionNone, __FILE__, __LINE__));
            m_capacity = n;
            return;
        }
        T* block = m_data;
        m_data = nullptr;
        std::memcpy(m_inline, block, (m_size + 1) * sizeof(T));
        FreeWithLabel(block, m_label);
    }
    else
    {
        // The copy on first write of a reference.
        const T* chars = m_data;
        NewStorage(n);
        T* out = m_data != nullptr ? m_data : m_inline;
        if (m_size != 0)
            std::memcpy(out, chars, m_size * sizeof(T));
        out[m_size] = T(0);
    }
}

template<class T>
void StringStorageDefault<T>::Resize(size_t n, bool growByDoubling)
{
    if (is_reference())
        Reserve(m_size);
    size_t usable = capacity();
    if (usable < n)
        Reserve(growByDoubling && n < 2 * usable ? 2 * usable : n);
    T* chars = m_data != nullptr ? m_data : m_inline;
    chars[n] = T(0);
    m_size = n;
}

template<class T>
T* StringStorageDefault<T>::MutableData()
{
    if (is_reference())
        Reserve(m_size);
    return m_data != nullptr ? m_data : m_inline;
}

template<class T>
void StringStorageDefault<T>::TakeStorage(StringStorageDefault& other)
{
    m_data = other.m_data;
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    m_size = other.m_size;
    m_label = other.m_label;
    other.m_data = nullptr;
    other.m_inline[0] = T(0);
    other.m_size = 0;
}

template<class T>
void StringStorageDefault<T>::SwapStorage(StringStorageDefault& other)
{
    T inlineChars[sizeof(m_inline) / sizeof(T)];
    std::memcpy(inlineChars, m_inline, sizeof(m_inline));
    std::memcpy(m_inline, other.m_inline, sizeof(m_inline));
    std::memcpy(other.m_inline, inlineChars, sizeof(m_inline));
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_label, other.m_label);
}

template<class T>
void StringStorageDefault<T>::BecomeReference(const T* chars, size_t length)
{
    FreeOwned();
    m_data = const_cast<T*>(chars);
    m_capacity = 0;
    m_size = length;
    if (chars == nullptr)
        m_inline[0] = T(0); // nothing to refer to: the empty inline string
}

template<class T, class S>
basic_string<T, S>::basic_string(const T* text) : S(kMemString)
{
    this->Assign(text, TextLength(text));
}

template<class T, class S>
basic_string<T, S>::basic_string(const T* chars, size_t length, MemLabelId label) : S(label)
{
    this->Assign(chars, length);
}

template<class T, class S>
basic_string<T, S>::basic_string(view_type text, MemLabelId label) : S(label)
{
    this->Assign(text.data(), text.size());
}

template<class T, class S>
basic_string<T, S>::basic_string(size_t count, T c, MemLabelId label) : S(label)
{
    append(count, c);
}

template<class T, class S>
basic_string<T, S>::basic_string(const basic_string& other) : S(other.m_label)
{
    *this = other;
}

template<class T, class S>
basic_string<T, S>::basic_string(basic_string&& other) noexcept : S(other.m_label)
{
    this->TakeStorage(other);
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::operator=(const basic_string& other)
{
    if (this == &other)
        return *this;
    if (other.is_reference())
        this->BecomeReference(other.m_data, other.m_size);
    else
        this->Assign(other.data(), other.size());
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::operator=(basic_string&& other) noexcept
{
    if (this != &other)
    {
        this->FreeOwned();
        this->TakeStorage(other);
    }
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::operator=(const T* text)
{
    this->Assign(text, TextLength(text));
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::operator=(view_type text)
{
    this->Assign(text.data(), text.size());
    return *this;
}

template<class T, class S>
basic_string<T, S> basic_string<T, S>::CreateReference(const T* chars, size_t length, MemLabelId label)
{
    basic_string result(label);
    result.BecomeReference(chars, length);
    return result;
}

template<class T, class S>
basic_string<T, S> basic_string<T, S>::CreateReference(const T* text, MemLabelId label)
{
    return CreateReference(text, TextLength(text), label);
}

template<class T, class S>
void basic_string<T, S>::clear()
{
    if (this->is_reference())
        this->m_data = nullptr;
    this->MutableData()[0] = T(0);
    this->m_size = 0;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::append(const T* chars, size_t length)
{
    if (length == 0)
        return *this;
    size_t oldSize = size();
    // A source inside this string is read from its new place once the storage moved.
    bool inside = PointsInto(chars, data(), oldSize);
    size_t offset = inside ? size_t(chars - data()) : 0;
    this->Resize(oldSize + length, true);
    if (inside)
        chars = data() + offset;
    std::memmove(this->MutableData() + oldSize, chars, length * sizeof(T));
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::append(size_t count, T c)
{
    size_t oldSize = size();
    this->Resize(oldSize + count, true);
    T* out = this->MutableData() + oldSize;
    for (size_t i = 0; i < count; ++i)
        out[i] = c;
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::insert(size_t pos, view_type text)
{
    if (PointsInto(text.data(), data(), size()))
        return insert(pos, view_type(basic_string(text, this->m_label)));
    if (pos > size())
        pos = size();
    size_t oldSize = size();
    this->Resize(oldSize + text.size(), true);
    T* chars = this->MutableData();
    std::memmove(chars + pos + text.size(), chars + pos, (oldSize - pos) * sizeof(T));
    if (!text.empty())
        std::memcpy(chars + pos, text.data(), text.size() * sizeof(T));
    return *this;
}

template<class T, class S>
basic_string<T, S>& basic_string<T, S>::erase(size_t pos, size_t count)
{
    if (pos >= size())
        return *this;
    if (count > size() - pos)
        count = size() - pos;
    T* chars = this->MutableData();
    std::memmove(chars + pos, chars + pos + count, (size() - pos - count) * sizeof(T));
    this->Resize(size() - count);
    return *this;
}

template<class T, class S>
basic_string<T, S> basic_string<T, S>::substr(size_t pos, size_t count) const
{
    if (pos > size())
        pos = size();
    if (count > size() - pos)
        count = size() - pos;
    return basic_string(data() + pos, count, this->m_label);
}

template<class T, class S>
size_t basic_string<T, S>::find(view_type text, size_t pos) const
{
    return view_type(*this).find(text, pos);
}

template<class T, class S>
size_t basic_string<T, S>::find(T c, size_t pos) const
{
    return view_type(*this).find(c, pos);
}

template<class T, class S>
size_t basic_string<T, S>::rfind(view_type text, size_t pos) const
{
    return view_type(*this).rfind(text, pos);
}

template<class T, class S>
size_t basic_string<T, S>::rfind(T c, size_t pos) const
{
    return view_type(*this).rfind(c, pos);
}

template<class T, class S>
size_t basic_string<T, S>::find_first_of(view_type chars, size_t pos) const
{
    return view_type(*this).find_first_of(chars, pos);
}

template<class T, class S>
size_t basic_string<T, S>::find_last_of(view_type chars, size_t pos) const
{
    return view_type(*this).find_last_of(chars, pos);
}

template<class T, class S>
int basic_string<T, S>::compare(view_type other, bool ignoreCase) const
{
    const T* a = data();
    size_t common = size() < other.size() ? size() : other.size();
    for (size_t i = 0; i < common; ++i)
    {
        unsigned x = FoldAscii(a[i], ignoreCase);
        unsigned y = FoldAscii(other[i], ignoreCase);
        if (x != y)
            return int(x) - int(y);
    }
    return size() < other.size() ? -1 : (size() > other.size() ? 1 : 0);
}

uint32_t hash<string>::operator()(std::string_view text) const
{
    uint64_t h = CityHash64(text.data(), text.size());
    return uint32_t(h ^ (h >> 32));
}

template class StringStorageDefault<char>;
template class basic_string<char>;
} // namespace core
