// A hash table for caches that several threads read at once without locking: lookups take one
// atomic load of the current table and probe it; inserts take a mutex. A table is never
// reallocated while it is current: growth builds a bigger one, publishes it and frees the old
// one at the end of the next frame, when no reader can still hold it. An erased entry leaves a
// deleted mark that later inserts reuse; when fewer than a fifth of the buckets stay live, the next
// insert builds a smaller table (never under 32 buckets) the same way.
// Keys are trivially copyable whole numbers of 64-bit words, compared and hashed as bytes; two
// key patterns (all 0xFE and all 0xFF bytes) mark empty and deleted buckets and cannot be stored.
// Values are pointers; a reader publishes nothing, so a key whose value is still being created
// sends the reader to the locked path.
// Under the LockedGet policy lookups hold the reader side of a reader/writer lock and inserts its
// writer side instead, so a replaced table is freed at once: no reader can still be inside it.
#pragma once
#include <xxhash.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/ReadWriteLock.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/shaders/ShaderHash.h"

// Replaced tables that wait for their end of frame, over every cache.
int GetGfxDoubleCacheRetiredTableCount();
void ChangeGfxDoubleCacheRetiredTableCount(int delta);

template<class Key>
struct GfxGenericHash
{
    uint32_t operator()(const Key& key) const { return XXH32(&key, sizeof(Key), kShaderHashSeed); }
};

enum class GfxDoubleCacheConcurrencyPolicy
{
    LocklessGet,
    LockedGet,
};

template<class Key, class Value, class Hash = GfxGenericHash<Key>, GfxDoubleCacheConcurrencyPolicy Policy = GfxDoubleCacheConcurrencyPolicy::LocklessGet>
class GfxDoubleCache
{
    static constexpr bool kLockedGet = Policy == GfxDoubleCacheConcurrencyPolicy::LockedGet;
    using Lock = std::conditional_t<kLockedGet, ReadWriteLock, Mutex>;

    // The writing side of the lock for a scope.
    class WriteScope
    {
    public:
        explicit WriteScope(Lock& lock) : m_Lock(lock)
        {
            if constexpr (kLockedGet)
                m_Lock.WriteLock();
            else
                m_Lock.Lock();
        }
        ~WriteScope()
        {
            if constexpr (kLockedGet)
                m_Lock.WriteUnlock();
            else
                m_Lock.Unlock();
        }
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;

    private:
        Lock& m_Lock;
    };

    static_assert(std::is_trivially_copyable_v<Key> && sizeof(Key) % 8 == 0, "keys are read as 64-bit words");
    static_assert(std::is_pointer_v<Value>, "values are published as pointers");
    static constexpr size_t kKeyWords = sizeof(Key) / 8;
    static constexpr uint32_t kMinBuckets = 32;
    static constexpr uint64_t kEmptyWord = 0xFEFEFEFEFEFEFEFEull;
    static constexpr uint64_t kDeletedWord = 0xFFFFFFFFFFFFFFFFull;

    struct Slot
    {
        std::atomic<uint64_t> key[kKeyWords];
        std::atomic<Value> value;
    };

    struct Table
    {
        uint32_t bucketCount;
        uint32_t entryCount;     // occupied buckets, deleted ones included
        uint32_t deletedCount;
        bool considerShrink;     // set by an erase, cleared when an insert has looked at it
        Slot* slots;
    };

    // Frees a replaced table at the end of the frame after the one that replaced it.
    class DelayedDeletor : public EndOfFrameCallback
    {
    public:
        explicit DelayedDeletor(Table* table) : m_Table(table) {}
        void Invoke() override
        {
            FreeTable(m_Table);
            ChangeGfxDoubleCacheRetiredTableCount(-1);
            REDER_DELETE(this, kMemGfxDevice);
        }

    private:
        Table* m_Table;
    };

public:
    GfxDoubleCache() : m_Table(NewTable(kMinBuckets)) {}
    ~GfxDoubleCache() { FreeTable(m_Table.load(std::memory_order_relaxed)); }
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    // The value of the key, made by creator(key) under the mutex when the key is new.
    template<class Creator>
    Value Get(const Key& key, Creator&& creator)
    {
        uint64_t words[kKeyWords];
        std::memcpy(words, &key, sizeof(Key));
        const uint32_t hash = Hash()(key);
        if (Value found = FindPublishedUnderPolicy(words, hash))
            return found;

        WriteScope lock(m_Lock);
        Table* table = m_Table.load(std::memory_order_relaxed);
        Slot* slot = Probe(table, words, hash);
        if (slot != nullptr && Matches(*slot, words))
            return slot->value.load(std::memory_order_relaxed);
        if (const uint32_t buckets = ResizeFor(*table); buckets != 0)
        {
            Table* replacement = NewTable(buckets);
            CopyEntries(*table, *replacement);
            m_Table.store(replacement, std::memory_order_release);
            Retire(table);
            table = replacement;
            slot = Probe(table, words, hash);
        }
        if (IsDeleted(*slot))
            --table->deletedCount;
        else
            ++table->entryCount;
        for (size_t w = 0; w < kKeyWords; ++w)
            slot->key[w].store(words[w], std::memory_order_relaxed);
        const Value value = creator(key);
        slot->value.store(value, std::memory_order_release);
        return value;
    }

    // Marks the key's bucket deleted; false when the key is absent. The caller disposes of the value
    // (a reader may still have it until the end of the frame).
    bool Erase(const Key& key)
    {
        uint64_t words[kKeyWords];
        std::memcpy(words, &key, sizeof(Key));
        WriteScope lock(m_Lock);
        Table* table = m_Table.load(std::memory_order_relaxed);
        Slot* slot = Probe(table, words, Hash()(key));
        if (slot == nullptr || !Matches(*slot, words))
            return false;
        for (size_t w = 0; w < kKeyWords; ++w)
            slot->key[w].store(kDeletedWord, std::memory_order_relaxed);
        slot->value.store(nullptr, std::memory_order_release);
        ++table->deletedCount;
        table->considerShrink = true;
        return true;
    }

    // Calls visit(value) for every entry, under the writing lock. No other thread may insert meanwhile.
    template<class Visitor>
    void ForEachValue(Visitor&& visit)
    {
        WriteScope lock(m_Lock);
        Table* table = m_Table.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < table->bucketCount; ++i)
        {
            if (!IsEmpty(table->slots[i]) && !IsDeleted(table->slots[i]))
                visit(table->slots[i].value.load(std::memory_order_relaxed));
        }
    }

    // Back to 32 empty buckets; no other thread may use the cache meanwhile.
    void Clear()
    {
        WriteScope lock(m_Lock);
        Table* table = m_Table.load(std::memory_order_relaxed);
        FreeTable(table);
        m_Table.store(NewTable(kMinBuckets), std::memory_order_release);
    }

    uint32_t GetBucketCount() const { return m_Table.load(std::memory_order_acquire)->bucketCount; }
    // Live entries (deleted buckets not counted).
    uint32_t GetEntryCount() const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        return table->entryCount - table->deletedCount;
    }

private:
    Value FindPublishedUnderPolicy(const uint64_t* words, uint32_t hash)
    {
        if constexpr (kLockedGet)
        {
            ReadWriteLock::AutoReadLock read(m_Lock);
            return FindPublished(m_Table.load(std::memory_order_acquire), words, hash);
        }
        else
            return FindPublished(m_Table.load(std::memory_order_acquire), words, hash);
    }

    // A replaced table: lock-free readers may still scan it until the end of the next frame.
    static void Retire(Table* table)
    {
        if constexpr (kLockedGet)
            FreeTable(table);
        else
        {
            ChangeGfxDoubleCacheRetiredTableCount(1);
            RegisterEndOfFrameCallback(REDER_NEW(DelayedDeletor, kMemGfxDevice)(table), true);
        }
    }

    static Table* NewTable(uint32_t buckets)
    {
        Table* table = REDER_NEW(Table, kMemGfxDevice)();
        table->bucketCount = buckets;
        table->entryCount = 0;
        table->deletedCount = 0;
        table->considerShrink = false;
        table->slots = static_cast<Slot*>(REDER_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Slot) * buckets, 16));
        for (uint32_t i = 0; i < buckets; ++i)
        {
            Slot* slot = new (&table->slots[i]) Slot;
            for (size_t w = 0; w < kKeyWords; ++w)
                slot->key[w].store(kEmptyWord, std::memory_order_relaxed);
            slot->value.store(nullptr, std::memory_order_relaxed);
        }
        return table;
    }

    static void FreeTable(Table* table)
    {
        REDER_FREE(kMemGfxDevice, table->slots);
        REDER_DELETE(table, kMemGfxDevice);
    }

    static bool IsEmpty(const Slot& slot)
    {
        for (size_t w = 0; w < kKeyWords; ++w)
        {
            if (slot.key[w].load(std::memory_order_relaxed) != kEmptyWord)
                return false;
        }
        return true;
    }

    static bool IsDeleted(const Slot& slot)
    {
        for (size_t w = 0; w < kKeyWords; ++w)
        {
            if (slot.key[w].load(std::memory_order_relaxed) != kDeletedWord)
                return false;
        }
        return true;
    }

    // The bucket count of the table that an insert of one more key needs, or 0 to keep the table:
    // smaller when erases left fewer than a fifth live, bigger when it would be more than half
    // full. Deleted buckets are not copied, so a rebuild of the same size also purges them.
    static uint32_t ResizeFor(Table& table)
    {
        const uint32_t live = table.entryCount - table.deletedCount;
        const uint32_t shrinkThreshold = uint32_t(float(table.bucketCount) * 0.2f);
        const bool shrink = table.considerShrink && live < shrinkThreshold && table.bucketCount > kMinBuckets;
        table.considerShrink = false;
        if (shrink)
        {
            uint32_t buckets = table.bucketCount / 2;
            while (buckets > kMinBuckets && float(live) < float(buckets) * 0.2f)
                buckets /= 2;
            return buckets;
        }
        if ((table.entryCount + 1) * 2 <= table.bucketCount)
            return 0;
        uint32_t buckets = kMinBuckets;
        while (buckets / 2 <= live + 1)
            buckets *= 2;
        return buckets;
    }

    static bool Matches(const Slot& slot, const uint64_t* words)
    {
        for (size_t w = 0; w < kKeyWords; ++w)
        {
            if (slot.key[w].load(std::memory_order_relaxed) != words[w])
                return false;
        }
        return true;
    }

    // The slot holding the key, or where it would go (the first deleted slot passed, else the
    // empty one that ends the probe); null when the table has neither.
    static Slot* Probe(Table* table, const uint64_t* words, uint32_t hash)
    {
        const uint32_t mask = table->bucketCount - 1;
        uint32_t index = hash & mask;
        Slot* firstDeleted = nullptr;
        for (uint32_t step = 1; step <= table->bucketCount; ++step)
        {
            Slot& slot = table->slots[index];
            if (Matches(slot, words))
                return &slot;
            if (IsEmpty(slot))
                return firstDeleted != nullptr ? firstDeleted : &slot;
            if (firstDeleted == nullptr && IsDeleted(slot))
                firstDeleted = &slot;
            index = (index + step) & mask;
        }
        return firstDeleted;
    }

    // Lock-free: a value counts only once it is published and the key still matches after it.
    static Value FindPublished(Table* table, const uint64_t* words, uint32_t hash)
    {
        Slot* slot = Probe(table, words, hash);
        if (slot == nullptr || !Matches(*slot, words))
            return nullptr;
        const Value value = slot->value.load(std::memory_order_acquire);
        return value != nullptr && Matches(*slot, words) ? value : nullptr;
    }

    static void CopyEntries(const Table& from, Table& to)
    {
        for (uint32_t i = 0; i < from.bucketCount; ++i)
        {
            const Slot& source = from.slots[i];
            if (IsEmpty(source) || IsDeleted(source))
                continue;
            uint64_t words[kKeyWords];
            for (size_t w = 0; w < kKeyWords; ++w)
                words[w] = source.key[w].load(std::memory_order_relaxed);
            Key key;
            std::memcpy(&key, words, sizeof(Key));
            Slot* slot = Probe(&to, words, Hash()(key));
            for (size_t w = 0; w < kKeyWords; ++w)
                slot->key[w].store(words[w], std::memory_order_relaxed);
            slot->value.store(source.value.load(std::memory_order_relaxed), std::memory_order_relaxed);
            ++to.entryCount;
        }
    }

    std::atomic<Table*> m_Table;
    Lock m_Lock;
};
