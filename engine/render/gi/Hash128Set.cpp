#include "engine/render/gi/Hash128Set.h"
#include <algorithm>
#include <cstring>
#include "engine/core/hash/SpookyHash.h"

Hash128Set::Hash128Set(const Hash128Set& other) : m_Keys(kMemGI)
{
    *this = other;
}

Hash128Set& Hash128Set::operator=(const Hash128Set& other)
{
    if (this != &other)
    {
        const dynamic_array<Hash128>& keys = other.Sorted();
        m_Keys.resize_uninitialized(keys.size());
        std::copy(keys.begin(), keys.end(), m_Keys.begin());
        m_NeedsSort = false;
        m_HashStale = true;
    }
    return *this;
}

void Hash128Set::Add(const Hash128& key)
{
    m_Keys.push_back(key);
    m_NeedsSort = true;
    m_HashStale = true;
}

bool Hash128Set::Remove(const Hash128& key)
{
    const dynamic_array<Hash128>& keys = Sorted();
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || !(*it == key))
        return false;
    m_Keys[size_t(it - keys.begin())] = m_Keys.back();
    m_Keys.pop_back();
    m_NeedsSort = true;
    m_HashStale = true;
    return true;
}

bool Hash128Set::Contains(const Hash128& key) const
{
    const dynamic_array<Hash128>& keys = Sorted();
    return std::binary_search(keys.begin(), keys.end(), key);
}

const dynamic_array<Hash128>& Hash128Set::Sorted() const
{
    if (m_NeedsSort)
    {
        std::stable_sort(m_Keys.begin(), m_Keys.end());
        m_Keys.resize_uninitialized(size_t(std::unique(m_Keys.begin(), m_Keys.end()) - m_Keys.begin()));
        m_NeedsSort = false;
    }
    return m_Keys;
}

Hash128 Hash128Set::ContentHash() const
{
    if (m_HashStale)
    {
        uint64_t seed[2] = {0, 0};
        for (const Hash128& key : Sorted())
            SpookyHash::Hash128(key.bytes, sizeof(key.bytes), &seed[0], &seed[1]);
        std::memcpy(m_Hash.bytes, seed, sizeof(seed));
        m_HashStale = false;
    }
    return m_Hash;
}

Hash128SetDifference SetDifference(const Hash128Set& current, const Hash128Set& wanted)
{
    Hash128SetDifference difference;
    if (current.ContentHash() == wanted.ContentHash() && current.Size() == wanted.Size())
        return difference;
    const dynamic_array<Hash128>& a = current.Sorted();
    const dynamic_array<Hash128>& b = wanted.Sorted();
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        if (j == b.size() || (i < a.size() && a[i] < b[j]))
            difference.removed.push_back(a[i++]);
        else if (i == a.size() || b[j] < a[i])
            difference.added.push_back(b[j++]);
        else
            ++i, ++j;
    }
    return difference;
}
