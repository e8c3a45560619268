// A one-pointer string for object names: it points either into the constant block of common
// strings (free to copy, never freed) or to a reference-counted heap copy whose 8-byte header
// (reference count, memory label) precedes the characters. Copies may be made and dropped on
// several threads.
#pragma once
#include <cstddef>
#include <string_view>
#include "engine/core/memory/MemLabel.h"

class InternedString
{
public:
    InternedString(); // the empty text
    InternedString(const char* text, MemLabelId label);
    InternedString(const InternedString& other);
    InternedString(InternedString&& other) noexcept;
    InternedString& operator=(const InternedString& other);
    InternedString& operator=(InternedString&& other) noexcept;
    ~InternedString();

    // A common text points into the block; any other text becomes a counted copy made under
    // label. The text may be this string's own characters.
    void assign(const char* text, MemLabelId label);
    void assign(const char* text, size_t length, MemLabelId label);
    void reset(); // back to the empty text, owning nothing

    const char* c_str() const { return m_chars; }
    std::string_view view() const { return m_chars; }
    bool empty() const { return m_chars[0] == '\0'; }
    // Whether the characters are a heap copy (not a common string).
    bool owns_memory() const;

    friend bool operator==(const InternedString& a, const InternedString& b) { return a.m_chars == b.m_chars || a.view() == b.view(); }
    friend bool operator==(const InternedString& a, const char* b) { return a.view() == std::string_view(b); }

private:
    void Release();

    const char* m_chars;
};
