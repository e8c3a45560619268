#include "engine/core/string/InternedString.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/core/string/CommonStrings.h"

namespace
{
struct CopyHeader
{
    std::atomic<int32_t> referenceCount;
    int32_t label;
};
static_assert(sizeof(CopyHeader) == 8);

CopyHeader* HeaderOf(const char* chars)
{
    return reinterpret_cast<CopyHeader*>(const_cast<char*>(chars) - sizeof(CopyHeader));
}

const char* MakeChars(const char* text, size_t length, MemLabelId label)
{
    // The header, the characters and their terminator.
    void* block = MallocWithLabel(sizeof(CopyHeader) + length + 1, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    auto* header = new (block) CopyHeader{{1}, label.identifier};
    char* chars = reinterpret_cast<char*>(header + 1);
    std::memcpy(chars, text, length);
    chars[length] = '\0';
    return chars;
}
} // namespace

InternedString::InternedString() : m_chars(GetCommonEmptyString())
{
}

InternedString::InternedString(const char* text, MemLabelId label) : m_chars(GetCommonEmptyString())
{
    assign(text, label);
}

InternedString::InternedString(const InternedString& other) : m_chars(GetCommonEmptyString())
{
    *this = other;
}

InternedString::InternedString(InternedString&& other) noexcept : m_chars(other.m_chars)
{
    other.m_chars = GetCommonEmptyString();
}

InternedString& InternedString::operator=(const InternedString& other)
{
    // Count the new reference before dropping the old one: the two may be the same block.
    if (other.owns_memory())
        HeaderOf(other.m_chars)->referenceCount.fetch_add(1, std::memory_order_relaxed);
    const char* chars = other.m_chars;
    Release();
    m_chars = chars;
    return *this;
}

InternedString& InternedString::operator=(InternedString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_chars = other.m_chars;
        other.m_chars = GetCommonEmptyString();
    }
    return *this;
}

InternedString::~InternedString()
{
    Release();
}

void InternedString::assign(const char* text, MemLabelId label)
{
    assign(text, text != nullptr ? std::strlen(text) : 0, label);
}

void InternedString::assign(const char* text, size_t length, MemLabelId label)
{
    if (text == nullptr || length == 0)
    {
        reset();
        return;
    }
    // The text this string already has, its own characters included, keeps its storage.
    const size_t current = std::strlen(m_chars);
    if (current == length && std::memcmp(m_chars, text, length) == 0)
        return;
    if (const char* common = FindCommonString(GetCommonStringTable(), text, length))
    {
        Release();
        m_chars = common;
        return;
    }
    if (owns_memory())
    {
        CopyHeader* header = HeaderOf(m_chars);
        // A sole owner's copy of the same length and label is the block a new copy would be.
        if (header->label == label.identifier && header->referenceCount.load(std::memory_order_acquire) == 1 && length == current)
        {
            char* chars = const_cast<char*>(m_chars);
            std::memmove(chars, text, length);
            return;
        }
    }
    // Copy before releasing: the text may be our own characters.
    const char* chars = MakeChars(text, length, label);
    Release();
    m_chars = chars;
}

void InternedString::reset()
{
    Release();
    m_chars = GetCommonEmptyString();
}

bool InternedString::owns_memory() const
{
    return m_chars != nullptr && !IsCommonString(m_chars);
}

void InternedString::Release()
{
    if (owns_memory())
    {
        CopyHeader* header = HeaderOf(m_chars);
        // A sole owner needs no locked decrement: no other holder is left to add a reference.
        if (header->referenceCount.load(std::memory_order_acquire) == 1 || header->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            MemLabelId label{header->label};
            header->~CopyHeader();
            FreeWithLabel(header, label);
        }
    }
    m_chars = nullptr;
}
