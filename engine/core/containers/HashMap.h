// The engine's one hash table: open addressing over a single flat slot array.
// Each slot keeps a 32-bit stored hash (the key's hash with the two low bits cleared, so the
// reserved values empty and deleted never occur), which rejects most slots by one compare.
// Probing is triangular (slot offsets 1, 3, 6, 10 ...), which visits every slot of a
// power-of-two table. The hash and the growth policy are template parameters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include "engine/core/hash/HashFunctions.h"
#include "engine/core/memory/Memory.h"

namespace core
{
// At most two thirds of the slots hold live or deleted entries. When the free slots run out,
// the table is rebuilt: at the same size when deletions made the room (twice the live count
// below two thirds of the slots), at half the size when twice the live count is at most a
// third of the slots, otherwise at twice the size; never below 64 slots.
struct DefaultHashGrowth
{
    static constexpr uint32_t kMinimumSlotCount = 64;

    static uint32_t UsableSlotCount(uint32_t slotCount) { return uint32_t(uint64_t(slotCount) * 2 / 3); }
    // slotCount 0 stands for the shared empty table.
    static uint32_t RebuildSlotCount(uint32_t slotCount, uint32_t liveCount)
    {
        if (slotCount == 0)
            return kMinimumSlotCount;
        uint64_t twiceLive = uint64_t(liveCount) * 2;
        if (twiceLive >= UsableSlotCount(slotCount))
            return slotCount * 2;
        uint32_t size = twiceLive <= slotCount / 3 ? slotCount / 2 : slotCount;
        return size < kMinimumSlotCount ? kMinimumSlotCount : size;
    }
    // The smallest table that holds count entries without a rebuild.
    static uint32_t SlotCountFor(uint32_t count)
    {
        uint32_t slots = kMinimumSlotCount;
        while (UsableSlotCount(slots) < count)
            slots *= 2;
        return slots;
    }
};

namespace hash_detail
{
inline constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
inline constexpr uint32_t kDeletedHash = 0xFFFFFFFEu;

template<class Stored>
struct Slot
{
    uint32_t hash;
    alignas(Stored) unsigned char storage[sizeof(Stored)];

    bool IsLive() const { return hash < kDeletedHash; }
    Stored& Get() { return *std::launder(reinterpret_cast<Stored*>(storage)); }
    const Stored& Get() const { return *std::launder(reinterpret_cast<const Stored*>(storage)); }
};

struct KeyOfPair
{
    template<class P>
    static const auto& Get(const P& p) { return p.first; }
};
struct KeyOfSelf
{
    template<class K>
    static const K& Get(const K& k) { return k; }
};

template<class Stored, class Ref>
class Iterator
{
public:
    using SlotType = std::conditional_t<std::is_const_v<std::remove_reference_t<Ref>>, const Slot<Stored>, Slot<Stored>>;
    using value_type = std::remove_cvref_t<Ref>;
    using reference = Ref;
    using pointer = std::remove_reference_t<Ref>*;
    using difference_type = ptrdiff_t;

    Iterator() = default;
    Iterator(SlotType* slot, SlotType* end) : m_slot(slot), m_end(end) {}
    template<class OtherRef>
    Iterator(const Iterator<Stored, OtherRef>& other) : m_slot(other.m_slot), m_end(other.m_end) {}

    Ref operator*() const { return reinterpret_cast<Ref>(m_slot->Get()); }
    pointer operator->() const { return &**this; }
    Iterator& operator++()
    {
        ++m_slot;
        SkipDead();
        return *this;
    }
    Iterator operator++(int)
    {
        Iterator old = *this;
        ++*this;
        return old;
    }
    template<class OtherRef>
    bool operator==(const Iterator<Stored, OtherRef>& other) const { return m_slot == other.m_slot; }

    void SkipDead()
    {
        while (m_slot != m_end && !m_slot->IsLive())
            ++m_slot;
    }

    SlotType* m_slot = nullptr;
    SlotType* m_end = nullptr;
};

// Stored is what a slot holds (pair<Key, Mapped> or Key); Value is what users see
// (pair<const Key, Mapped> or const Key), with the same layout.
template<class Key, class Stored, class Value, class KeyOf, class Hash, class Equal, class Growth>
class Table
{
protected:
    using SlotType = Slot<Stored>;
    static constexpr SlotType kEmptyTable = {kEmptyHash, {}};
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

public:
    using key_type = Key;
    using value_type = Value;
    using size_type = size_t;
    using hasher = Hash;
    using key_equal = Equal;
    using iterator = Iterator<Stored, Value&>;
    using const_iterator = Iterator<Stored, const Value&>;

    explicit Table(MemLabelId label = kMemHashMap) : m_table(const_cast<SlotType*>(&kEmptyTable)), m_mask(0), m_count(0), m_freeCount(0), m_label(label) {}
    Table(const Table& other) : Table(other.m_label) { CopyFrom(other); }
    Table(Table&& other) noexcept : Table(other.m_label) { swap(other); }
    Table& operator=(const Table& other)
    {
        if (this != &other)
        {
            clear();
            FreeTable();
            CopyFrom(other);
        }
        return *this;
    }
    Table& operator=(Table&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            FreeTable();
            swap(other);
        }
        return *this;
    }
    ~Table()
    {
        DestroyAll();
        FreeTable();
    }

    iterator begin() { return MakeIterator(0, true); }
    iterator end() { return MakeIterator(SlotCount(), false); }
    const_iterator begin() const { return const_cast<Table*>(this)->begin(); }
    const_iterator end() const { return const_cast<Table*>(this)->end(); }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Slots in the table (1 for the shared empty table).
    size_t slot_count() const { return SlotCount(); }
    MemLabelId get_memory_label() const { return m_label; }

    iterator find(const Key& key) { return MakeIterator(FindIndex(key), false); }
    const_iterator find(const Key& key) const { return const_cast<Table*>(this)->find(key); }
    bool contains(const Key& key) const { return FindIndex(key) != SlotCount(); }
    // Lookup by another type (a C string in a table of strings) when Hash and Equal allow it.
    template<class K>
        requires requires { typename Hash::is_transparent; typename Equal::is_transparent; }
    iterator find(const K& key) { return MakeIterator(FindIndex(key), false); }
    template<class K>
        requires requires { typename Hash::is_transparent; typename Equal::is_transparent; }
    const_iterator find(const K& key) const { return const_cast<Table*>(this)->find(key); }
    template<class K>
        requires requires { typename Hash::is_transparent; typename Equal::is_transparent; }
    bool contains(const K& key) const { return FindIndex(key) != SlotCount(); }

    size_t erase(const Key& key)
    {
        uint32_t index = FindIndex(key);
        if (index == SlotCount())
            return 0;
        EraseAt(index);
        return 1;
    }
    iterator erase(const_iterator it)
    {
        uint32_t index = uint32_t(it.m_slot - m_table);
        EraseAt(index);
        return MakeIterator(index + 1, true);
    }
    // Drops every entry and keeps the slots.
    void clear()
    {
        if (m_table == &kEmptyTable)
            return;
        DestroyAll();
        for (uint32_t i = 0; i <= m_mask; ++i)
            m_table[i].hash = kEmptyHash;
        m_count = 0;
        m_freeCount = Growth::UsableSlotCount(SlotCount());
    }
    // Room for count entries without a rebuild.
    void reserve(size_t count)
    {
        if (count == 0)
            return;
        uint32_t slots = Growth::SlotCountFor(uint32_t(count));
        if (m_table == &kEmptyTable || slots > SlotCount())
            Rebuild(slots);
    }
    void swap(Table& other)
    {
        std::swap(m_table, other.m_table);
        std::swap(m_mask, other.m_mask);
        std::swap(m_count, other.m_count);
        std::swap(m_freeCount, other.m_freeCount);
        std::swap(m_label, other.m_label);
    }

protected:
    uint32_t SlotCount() const { return m_mask + 1; }
    iterator MakeIterator(uint32_t index, bool skipDead)
    {
        iterator it(m_table + index, m_table + SlotCount());
        if (skipDead)
            it.SkipDead();
        return it;
    }

    template<class K>
    static uint32_t HashOf(const K& key) { return uint32_t(Hash()(key)); }
    uint32_t FirstIndex(uint32_t hash) const { return (hash >> 3) & m_mask; }

    // Index of the key's slot, or the slot count.
    template<class K>
    uint32_t FindIndex(const K& key) const
    {
        uint32_t stored = HashOf(key) & ~3u;
        uint32_t index = FirstIndex(stored);
        for (uint32_t step = 1;; ++step)
        {
            const SlotType& slot = m_table[index];
            if (slot.hash == stored && Equal()(KeyOf::Get(slot.Get()), key))
                return index;
            if (slot.hash == kEmptyHash)
                return SlotCount();
            index = (index + step) & m_mask;
        }
    }

    // Finds the key, or constructs a new entry from args: into the first deleted slot on the
    // probe path, else into the empty slot that ended it.
    template<class K, class... Args>
    std::pair<iterator, bool> InsertUnique(const K& key, Args&&... args)
    {
        if (m_freeCount == 0)
            Rebuild(Growth::RebuildSlotCount(m_table == &kEmptyTable ? 0 : SlotCount(), m_count));
        uint32_t stored = HashOf(key) & ~3u;
        uint32_t index = FirstIndex(stored);
        uint32_t deleted = kNotFound;
        for (uint32_t step = 1;; ++step)
        {
            SlotType& slot = m_table[index];
            if (slot.hash == stored && Equal()(KeyOf::Get(slot.Get()), key))
                return {MakeIterator(index, false), false};
            if (slot.hash == kEmptyHash)
                break;
            if (slot.hash == kDeletedHash && deleted == kNotFound)
                deleted = index;
            index = (index + step) & m_mask;
        }
        bool takesEmpty = deleted == kNotFound;
        if (!takesEmpty)
            index = deleted;
        new (m_table[index].storage) Stored(std::forward<Args>(args)...);
        m_table[index].hash = stored;
        if (takesEmpty)
            --m_freeCount;
        ++m_count;
        return {MakeIterator(index, false), true};
    }

private:
    void EraseAt(uint32_t index)
    {
        m_table[index].Get().~Stored();
        m_table[index].hash = kDeletedHash;
        --m_count;
    }
    void DestroyAll()
    {
        if constexpr (!std::is_trivially_destructible_v<Stored>)
        {
            if (m_count != 0)
                for (uint32_t i = 0; i <= m_mask; ++i)
                    if (m_table[i].IsLive())
                        m_table[i].Get().~Stored();
        }
    }
    void FreeTable()
    {
        if (m_table != &kEmptyTable)
            FreeWithLabel(m_table, m_label);
        m_table = const_cast<SlotType*>(&kEmptyTable);
        m_mask = 0;
        m_freeCount = 0;
    }
    SlotType* AllocateTable(uint32_t slotCount)
    {
        size_t alignment = alignof(SlotType) < 8 ? 8 : alignof(SlotType);
        auto* table = static_cast<SlotType*>(MallocWithLabel(sizeof(SlotType) * size_t(slotCount), alignment, m_label, kAllocateOptionNone, __FILE__, __LINE__));
        for (uint32_t i = 0; i < slotCount; ++i)
            table[i].hash = kEmptyHash;
        return table;
    }
    // Re-inserts every live entry by its stored hash into a new table; deleted slots vanish.
    void Rebuild(uint32_t slotCount)
    {
        SlotType* table = AllocateTable(slotCount);
        uint32_t mask = slotCount - 1;
        if (m_count != 0)
        {
            for (uint32_t i = 0; i <= m_mask; ++i)
            {
                SlotType& from = m_table[i];
                if (!from.IsLive())
                    continue;
                uint32_t index = (from.hash >> 3) & mask;
                for (uint32_t step = 1; table[index].hash != kEmptyHash; ++step)
                    index = (index + step) & mask;
                new (table[index].storage) Stored(std::move(from.Get()));
                from.Get().~Stored();
                table[index].hash = from.hash;
            }
        }
        if (m_table != &kEmptyTable)
            FreeWithLabel(m_table, m_label);
        m_table = table;
        m_mask = mask;
        m_freeCount = Growth::UsableSlotCount(slotCount) - m_count;
    }
    // Same slot count and positions as other.
    void CopyFrom(const Table& other)
    {
        if (other.m_table == &kEmptyTable)
            return;
        m_table = AllocateTable(other.SlotCount());
        m_mask = other.m_mask;
        for (uint32_t i = 0; i <= m_mask; ++i)
        {
            if (other.m_table[i].IsLive())
                new (m_table[i].storage) Stored(other.m_table[i].Get());
            m_table[i].hash = other.m_table[i].hash;
        }
        m_count = other.m_count;
        m_freeCount = other.m_freeCount;
    }

    SlotType* m_table;
    uint32_t m_mask; // slot count - 1
    uint32_t m_count;
    uint32_t m_freeCount; // never-used slots that may be taken before the next rebuild
    MemLabelId m_label;
};
} // namespace hash_detail

template<class Key, class Mapped, class Hash = hash<Key>, class Equal = equal_to, class Growth = DefaultHashGrowth>
class hash_map : public hash_detail::Table<Key, std::pair<Key, Mapped>, std::pair<const Key, Mapped>, hash_detail::KeyOfPair, Hash, Equal, Growth>
{
    using Base = hash_detail::Table<Key, std::pair<Key, Mapped>, std::pair<const Key, Mapped>, hash_detail::KeyOfPair, Hash, Equal, Growth>;

public:
    using mapped_type = Mapped;
    using typename Base::iterator;
    using Base::Base;

    // Inserts when the key is absent; the iterator points at the key's entry either way.
    std::pair<iterator, bool> insert(const Key& key, const Mapped& value) { return this->InsertUnique(key, key, value); }
    std::pair<iterator, bool> insert(const std::pair<const Key, Mapped>& entry) { return this->InsertUnique(entry.first, entry.first, entry.second); }
    template<class... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args)
    {
        return this->InsertUnique(key, std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Args>(args)...));
    }
    Mapped& operator[](const Key& key) { return try_emplace(key).first->second; }
};

template<class Key, class Hash = hash<Key>, class Equal = equal_to, class Growth = DefaultHashGrowth>
class hash_set : public hash_detail::Table<Key, Key, const Key, hash_detail::KeyOfSelf, Hash, Equal, Growth>
{
    using Base = hash_detail::Table<Key, Key, const Key, hash_detail::KeyOfSelf, Hash, Equal, Growth>;

public:
    using typename Base::iterator;
    using Base::Base;

    std::pair<iterator, bool> insert(const Key& key) { return this->InsertUnique(key, key); }
    std::pair<iterator, bool> insert(Key&& key) { return this->InsertUnique(key, std::move(key)); }
};

// The map behind the instance-ID table and other integer-keyed tables.
using IntKeyHashMap = hash_map<int32_t, void*>;

// Pointers hash by one multiply of their low 32 bits: cheap, and the table clears the low bits.
struct PointerHash
{
    uint32_t operator()(const void* pointer) const { return uint32_t(reinterpret_cast<uintptr_t>(pointer)) * 0x5497FDB5u; }
};
using PointerHashSet = hash_set<const void*, PointerHash>;

extern template class hash_detail::Table<int32_t, std::pair<int32_t, void*>, std::pair<const int32_t, void*>, hash_detail::KeyOfPair, hash<int32_t>, equal_to, DefaultHashGrowth>;
extern template class hash_map<int32_t, void*>;
extern template class hash_detail::Table<const void*, const void*, const void* const, hash_detail::KeyOfSelf, hash<const void*>, equal_to, DefaultHashGrowth>;
extern template class hash_set<const void*>;
extern template class hash_detail::Table<const void*, const void*, const void* const, hash_detail::KeyOfSelf, PointerHash, equal_to, DefaultHashGrowth>;
extern template class hash_set<const void*, PointerHash>;
} // namespace core

using core::IntKeyHashMap;
using core::PointerHashSet;
