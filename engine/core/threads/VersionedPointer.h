// A pointer and a 64-bit version changed together as one 16-byte atomic word (cmpxchg16b on
// x86-64). Every operation is one atomic step on the whole word.
#pragma once
#include <cstdint>

class alignas(16) VersionedPointer
{
public:
    constexpr VersionedPointer() : m_Word(0) {}
    VersionedPointer(const VersionedPointer&) = delete;
    VersionedPointer& operator=(const VersionedPointer&) = delete;

    void Clear() { Store(nullptr, 0); }
    uint64_t LoadVersion() const;
    void* LoadPointer() const;
    // Acquire load of both halves.
    void* Load(uint64_t& version) const;
    void Store(void* pointer, uint64_t version);
    // { null, version }; answers the previous pointer.
    void* TakeAndSetVersion(uint64_t version);
    // When the word is { pointer, version }: { null, version + 1 } and answers pointer; else null.
    void* TakeIfMatch(void* pointer, uint64_t version);
    // While the version is still version: writes the current pointer to *oldOut, then swaps the
    // pointer for newPointer. Writing *oldOut before each attempt lets a caller splice a chain
    // (newPointer its first node, oldOut its last next field) in front of the old list.
    bool ReplacePointerIfVersion(void* newPointer, void** oldOut, uint64_t version);
    // Replaces { expectedPointer, expectedVersion } by { newPointer, newVersion }. On failure the
    // expected values are updated to the word's current contents.
    bool CompareExchange(void*& expectedPointer, uint64_t& expectedVersion, void* newPointer, uint64_t newVersion);

private:
    // The pointer in the low half, the version in the high half; only ever accessed whole.
    unsigned __int128 m_Word;
};
static_assert(sizeof(VersionedPointer) == 16, "one 16-byte atomic word");
