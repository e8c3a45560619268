// The last names read from one serialized file. A file's objects often share a few names; an
// object whose stored name is one of them shares its characters (a counted copy) instead of
// making a copy of its own. Used by one reading thread at a time: the file's reads hold its lock.
#pragma once
#include <cstddef>
#include <cstring>
#include "engine/core/string/InternedString.h"

class StoredNameCache
{
public:
    // Gives name the text, sharing the characters of an equal name read before.
    void Assign(InternedString& name, const char* text, size_t length, MemLabelId label)
    {
        if (length == 0)
        {
            name.reset();
            return;
        }
        const size_t index = SlotOf(text, length);
        InternedString& slot = m_Slots[index];
        if (m_Lengths[index] != length || std::memcmp(slot.c_str(), text, length) != 0)
        {
            name.assign(text, length, label);
            slot = name;
            // A text with a zero inside is kept only up to it.
            m_Lengths[index] = std::strlen(slot.c_str());
            return;
        }
        name = slot;
    }

private:
    static constexpr size_t kSlots = 16;
    static size_t SlotOf(const char* text, size_t length)
    {
        const unsigned char first = static_cast<unsigned char>(text[0]);
        const unsigned char last = static_cast<unsigned char>(text[length - 1]);
        return (first * 31u + last * 7u + length) % kSlots;
    }

    InternedString m_Slots[kSlots];
    size_t m_Lengths[kSlots] = {};
};
