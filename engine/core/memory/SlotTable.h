// Hands out slot indices and keeps the per-slot storage of its owner sized to its capacity: flag
// bit sets (one bit per slot, with a count of set bits) and arrays of fixed-size elements, which
// grow by doubling with the table. Used by one thread at a time.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class SlotTable
{
public:
    // reuseDelay: freed slots that must wait before one is reused; 0 reuses the latest freed first.
    explicit SlotTable(int32_t reuseDelay = 0);
    ~SlotTable();
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // -1, with an error, when the capacity cannot double any further.
    int32_t Allocate();
    // A slot that was never handed out is reported and ignored.
    void Free(int32_t slot);
    // Every slot free again and every flag cleared; capacity and storage stay.
    void Reset();

    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetCount() const { return m_Count; }
    int32_t* GetSharedCounter() { return &m_SharedCounter; }

    // *words is (re)allocated by the table for its capacity; counter null counts in the shared
    // counter. A slot handed out gets defaultValue.
    void RegisterFlagSet(uint32_t** words, int32_t* counter, bool defaultValue);
    // *data gets capacity × elementSize bytes; a slot handed out gets *valueOnAllocate, a freed
    // slot *valueOnFree (either may be null: nothing written).
    void RegisterArray(uint32_t elementSize, void** data, const void* valueOnAllocate, const void* valueOnFree);
    template<class T>
    void RegisterArray(T** data, const T* valueOnAllocate, const T* valueOnFree)
    {
        RegisterArray(sizeof(T), reinterpret_cast<void**>(data), valueOnAllocate, valueOnFree);
    }
    // Frees the storage and nulls the owner's pointer.
    void UnregisterFlagSet(uint32_t** words);
    void UnregisterArray(void** data);
    template<class T>
    void UnregisterArray(T** data) { UnregisterArray(reinterpret_cast<void**>(data)); }

private:
    struct FlagSetRegistration
    {
        uint32_t** words;
        int32_t* counter;
        bool defaultValue;
    };
    struct ArrayRegistration
    {
        uint32_t elementSize;
        void** data;
        const void* valueOnAllocate;
        const void* valueOnFree;
    };

    bool Grow();
    void ResizeFlagSet(const FlagSetRegistration& flags, int32_t oldCapacity, int32_t newCapacity);
    void ResizeArray(const ArrayRegistration& array, int32_t oldCapacity, int32_t newCapacity);

    int32_t m_Capacity = 0;
    int32_t m_Count = 0;
    int32_t m_SharedCounter = 0;
    int32_t m_ReuseDelay;
    int32_t m_FreeReadIndex = 0;
    dynamic_array<int32_t> m_FreeList;
    dynamic_array<FlagSetRegistration> m_FlagSets;
    dynamic_array<ArrayRegistration> m_Arrays;
};

// A bit per slot, embedded in the owner and registered with its table for its lifetime.
class SlotFlagSet
{
public:
    // ownCounter false counts in the table's shared counter.
    SlotFlagSet(SlotTable& table, bool defaultValue, bool ownCounter = true)
        : m_Table(table), m_CountedIn(ownCounter ? &m_Counter : table.GetSharedCounter())
    {
        table.RegisterFlagSet(&m_Words, ownCounter ? &m_Counter : nullptr, defaultValue);
    }
    ~SlotFlagSet() { m_Table.UnregisterFlagSet(&m_Words); }
    SlotFlagSet(const SlotFlagSet&) = delete;
    SlotFlagSet& operator=(const SlotFlagSet&) = delete;

    bool Get(int32_t slot) const { return (m_Words[slot >> 5] >> (slot & 31)) & 1; }
    void Set(int32_t slot, bool value)
    {
        uint32_t bit = 1u << (slot & 31);
        uint32_t& word = m_Words[slot >> 5];
        if (((word & bit) != 0) == value)
            return;
        word ^= bit;
        *m_CountedIn += value ? 1 : -1;
    }
    int32_t GetCount() const { return *m_CountedIn; }
    // The bits, one word per 32 slots of the table's capacity, for walks over the set slots.
    const uint32_t* GetWords() const { return m_Words; }
    size_t GetWordCount() const { return (size_t(m_Table.GetCapacity()) + 31) / 32; }
    void Clear()
    {
        for (size_t w = 0; w < GetWordCount(); ++w)
        {
            *m_CountedIn -= __builtin_popcount(m_Words[w]);
            m_Words[w] = 0;
        }
    }

private:
    SlotTable& m_Table;
    uint32_t* m_Words = nullptr;
    int32_t m_Counter = 0;
    int32_t* m_CountedIn;
};
