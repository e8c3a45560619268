// UTF-16 text for the text and GUI code: its own labelled copy of the characters, or a view
// of characters that someone else owns (a managed string).
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class UTF16String
{
public:
    explicit UTF16String(MemLabelId label = kMemUTF16String) : m_Label(label) {}
    // Converts from UTF-8; invalid UTF-8 gives an empty text.
    UTF16String(const char* utf8, MemLabelId label = kMemUTF16String);
    // Copies UTF-16 code units.
    UTF16String(const uint16_t* units, int32_t length, MemLabelId label = kMemUTF16String);
    UTF16String(const UTF16String& other, MemLabelId label = kMemUTF16String);
    // Takes over the characters (and the label they were allocated with).
    UTF16String(UTF16String&& other) noexcept;
    ~UTF16String() { FreeOwned(); }

    UTF16String& operator=(const UTF16String& other);
    UTF16String& operator=(UTF16String&& other) noexcept;
    void AssignUTF8(const char* bytes, int32_t byteCount);
    // Points at characters owned elsewhere without copying; they must outlive this value or
    // the next assignment. Null or empty gives an empty value.
    void AssignExternal(const uint16_t* characters, int32_t length);

    const uint16_t* GetCharacters() const { return m_Characters; }
    int32_t GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    uint16_t operator[](int32_t index) const { return m_Characters[index]; }
    // The same length and code units; owning and label do not count.
    bool operator==(const UTF16String& other) const;
    bool operator!=(const UTF16String& other) const { return !(*this == other); }
    bool OwnsCharacters() const { return m_Owns; }
    MemLabelId GetLabel() const { return m_Label; }

private:
    void FreeOwned();
    void CopyUnits(const uint16_t* characters, int32_t length);

    const uint16_t* m_Characters = nullptr;
    int32_t m_Length = 0;
    bool m_Owns = false;
    MemLabelId m_Label;
};
