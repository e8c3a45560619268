// A set of 128-bit keys kept as an array: additions append, and the first read sorts (first
// word, then second) and drops repeats, keeping the first. The content hash chains SpookyHash
// over the sorted keys from the seed (0, 0) and is cached until the set changes.
#pragma once
#include <cstddef>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"

class Hash128Set
{
public:
    Hash128Set() : m_Keys(kMemGI) {}
    Hash128Set(const Hash128Set& other);
    Hash128Set& operator=(const Hash128Set& other);

    void Add(const Hash128& key);
    // Moves the last key into the removed one's place; false when absent.
    bool Remove(const Hash128& key);
    bool Contains(const Hash128& key) const;
    size_t Size() const { return Sorted().size(); }
    bool Empty() const { return Size() == 0; }
    const dynamic_array<Hash128>& Sorted() const;
    Hash128 ContentHash() const;

private:
    mutable dynamic_array<Hash128> m_Keys;
    mutable bool m_NeedsSort = false;
    mutable bool m_HashStale = true;
    mutable Hash128 m_Hash;
};

// The keys only in `wanted` (added) and only in `current` (removed), both ascending.
struct Hash128SetDifference
{
    dynamic_array<Hash128> added{kMemGI};
    dynamic_array<Hash128> removed{kMemGI};
};
Hash128SetDifference SetDifference(const Hash128Set& current, const Hash128Set& wanted);
