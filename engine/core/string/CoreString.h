// The engine's string: short texts inline, long ones in a labelled heap block, and
// references to characters owned elsewhere that are copied only before the first write.
// Texts are byte strings (UTF-8 where text is meant); every count is in bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include "engine/core/memory/MemLabel.h"

namespace core
{
template<class T>
struct hash;

// Storage states, told apart by the data pointer and the capacity word:
//   inline    data null; up to kInlineCapacity characters and a zero in the inline buffer
//   owned     data non-null, capacity >= 16; heap block of capacity + 1, aligned to 16
//   reference data non-null, capacity 0; someone else's characters, never written or freed
template<class T>
class StringStorageDefault
{
public:
    static constexpr size_t kInlineCapacity = 16 / sizeof(T) - 1;

    explicit StringStorageDefault(MemLabelId label) : m_data(nullptr), m_size(0), m_label(label) { m_inline[0] = T(0); }
    ~StringStorageDefault();
    StringStorageDefault(const StringStorageDefault&) = delete;
    StringStorageDefault& operator=(const StringStorageDefault&) = delete;

    const T* data() const { return m_data != nullptr ? m_data : m_inline; }
    size_t size() const { return m_size; }
    // Characters the string can hold without new storage; 0 for a reference.
    size_t capacity() const { return m_data != nullptr ? m_capacity : kInlineCapacity; }
    bool is_reference() const { return m_data != nullptr && m_capacity == 0; }
    MemLabelId get_memory_label() const { return m_label; }

    // Replaces the contents by a copy of length characters; allocates exactly what is needed.
    void Assign(const T* chars, size_t length);
    // Makes room for n characters (never fewer than the current size); a reference becomes
    // a copy of its own. Below 16 an owned string moves back inline.
    void Reserve(size_t n);
    // Sets the size; new characters are not cleared. With growByDoubling the storage grows to
    // twice its capacity when that is enough, so repeated appends stay amortised constant.
    void Resize(size_t n, bool growByDoubling = false);
    // Writable pointers; a reference takes its own copy first.
    T* MutableData();
    T* MutableEnd() { return MutableData() + m_size; }

protected:
    void TakeStorage(StringStorageDefault& other); // other is left empty inline
    void SwapStorage(StringStorageDefault& other);
    void BecomeReference(const T* chars, size_t length);
    void FreeOwned();
    void NewStorage(size_t length);

    T* m_data;
    union
    {
        size_t m_capacity;
        T m_inline[16 / sizeof(T)];
    };
    size_t m_size;
    MemLabelId m_label;
};

template<class T, class Storage = StringStorageDefault<T>>
class basic_string : public Storage
{
public:
    using value_type = T;
    using size_type = size_t;
    using view_type = std::basic_string_view<T>;
    static constexpr size_t npos = size_t(-1);

    basic_string() : Storage(kMemString) {}
    explicit basic_string(MemLabelId label) : Storage(label) {}
    basic_string(const T* text);
    basic_string(const T* chars, size_t length, MemLabelId label = kMemString);
    explicit basic_string(view_type text, MemLabelId label = kMemString);
    basic_string(size_t count, T c, MemLabelId label = kMemString);
    basic_string(const basic_string& other);
    basic_string(basic_string&& other) noexcept;
    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const T* text);
    basic_string& operator=(view_type text);

    // A string over characters it does not own; nothing is copied until the first write.
    // The characters must outlive the string and every copy of it.
    static basic_string CreateReference(const T* chars, size_t length, MemLabelId label = kMemString);
    static basic_string CreateReference(const T* text, MemLabelId label = kMemString);

    using Storage::data;
    using Storage::size;
    const T* c_str() const { return data(); } // zero-terminated except for a reference
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    operator view_type() const { return view_type(data(), size()); }

    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T* begin() { return this->MutableData(); }
    T* end() { return this->MutableEnd(); }
    const T& operator[](size_t i) const { return data()[i]; }
    T& operator[](size_t i) { return this->MutableData()[i]; }
    const T& front() const { return data()[0]; }
    const T& back() const { return data()[size() - 1]; }

    void clear();
    void swap(basic_string& other) { this->SwapStorage(other); }

    basic_string& append(const T* chars, size_t length);
    basic_string& append(view_type text) { return append(text.data(), text.size()); }
    basic_string& append(size_t count, T c);
    void push_back(T c) { append(1, c); }
    basic_string& operator+=(view_type text) { return append(text.data(), text.size()); }
    basic_string& operator+=(T c) { return append(1, c); }

    basic_string& insert(size_t pos, view_type text);
    basic_string& erase(size_t pos = 0, size_t count = npos);
    basic_string substr(size_t pos = 0, size_t count = npos) const;

    // Positions, or npos (-1) when absent.
    size_t find(view_type text, size_t pos = 0) const;
    size_t find(T c, size_t pos = 0) const;
    size_t rfind(view_type text, size_t pos = npos) const;
    size_t rfind(T c, size_t pos = npos) const;
    size_t find_first_of(view_type chars, size_t pos = 0) const;
    size_t find_last_of(view_type chars, size_t pos = npos) const;

    // Byte-wise over the common length (unsigned bytes; with ignoreCase only 'A'..'Z' fold):
    // the difference of the first unequal bytes, else the sign of the length difference.
    int compare(view_type other, bool ignoreCase = false) const;

    friend bool operator==(const basic_string& a, const basic_string& b) { return view_type(a) == view_type(b); }
    friend bool operator==(const basic_string& a, const T* b) { return view_type(a) == view_type(b); }
    friend bool operator==(const basic_string& a, view_type b) { return view_type(a) == b; }
    // Unsigned bytes; a proper prefix is the lesser.
    friend bool operator<(const basic_string& a, const basic_string& b) { return a.compare(b) < 0; }

    friend basic_string operator+(const basic_string& a, view_type b)
    {
        basic_string result(a.get_memory_label());
        result.Reserve(a.size() + b.size());
        result.append(a).append(b);
        return result;
    }
    friend basic_string operator+(const T* a, const basic_string& b) { return basic_string(a) + view_type(b); }
};

using string = basic_string<char>;

// Hash of the bytes, so a table of strings can be searched with a C string or a view.
template<>
struct hash<string>
{
    using is_transparent = void;
    uint32_t operator()(std::string_view text) const;
};

extern template class StringStorageDefault<char>;
extern template class basic_string<char>;
} // namespace core
