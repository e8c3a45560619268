#include "engine/core/memory/SlotTable.h"
#include <climits>
#include <cstdio>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

static int32_t WordCount(int32_t slots) { return (int32_t)(((int64_t)slots + 31) / 32); }

SlotTable::SlotTable(int32_t reuseDelay)
    : m_ReuseDelay(reuseDelay > 0 ? reuseDelay : 0)
{
}

SlotTable::~SlotTable() = default;

void SlotTable::ResizeFlagSet(const FlagSetRegistration& flags, int32_t oldCapacity, int32_t newCapacity)
{
    int32_t oldWords = *flags.words ? WordCount(oldCapacity) : 0;
    int32_t newWords = WordCount(newCapacity);
    if (oldWords == newWords)
        return;
    *flags.words = static_cast<uint32_t*>(ReallocWithLabel(*flags.words, (size_t)newWords * 4, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    memset(*flags.words + oldWords, 0, (size_t)(newWords - oldWords) * 4);
}

void SlotTable::ResizeArray(const ArrayRegistration& array, int32_t oldCapacity, int32_t newCapacity)
{
    size_t oldBytes = *array.data ? (size_t)oldCapacity * array.elementSize : 0;
    size_t newBytes = (size_t)newCapacity * array.elementSize;
    *array.data = ReallocWithLabel(*array.data, newBytes, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    if (array.valueOnFree)
        for (size_t offset = oldBytes; offset < newBytes; offset += array.elementSize)
            memcpy(static_cast<char*>(*array.data) + offset, array.valueOnFree, array.elementSize);
}

bool SlotTable::Grow()
{
    if (m_Capacity > INT32_MAX / 2)
        return false;
    int32_t capacity = m_Capacity <= 0 ? 1 : m_Capacity * 2;
    for (const FlagSetRegistration& flags : m_FlagSets)
        ResizeFlagSet(flags, m_Capacity, capacity);
    for (const ArrayRegistration& array : m_Arrays)
        ResizeArray(array, m_Capacity, capacity);
    m_Capacity = capacity;
    return true;
}

int32_t SlotTable::Allocate()
{
    int32_t slot;
    int32_t freeCount = (int32_t)m_FreeList.size();
    if (freeCount > m_ReuseDelay + m_FreeReadIndex)
    {
        if (m_ReuseDelay == 0)
        {
            slot = m_FreeList.back();
            m_FreeList.pop_back();
        }
        else
        {
            slot = m_FreeList[(size_t)m_FreeReadIndex++];
            int32_t unread = freeCount - m_FreeReadIndex;
            if (m_FreeReadIndex >= m_ReuseDelay && m_FreeReadIndex >= unread)
            {
                memmove(m_FreeList.data(), m_FreeList.data() + m_FreeReadIndex, (size_t)unread * sizeof(int32_t));
                m_FreeList.resize_uninitialized((size_t)unread);
                m_FreeReadIndex = 0;
            }
        }
    }
    else
    {
        if (m_Count >= m_Capacity && !Grow())
        {
            ErrorString("SlotTable: no more slots can be added.");
            return -1;
        }
        slot = m_Count++;
    }

    uint32_t bit = 1u << (slot & 31);
    for (const FlagSetRegistration& flags : m_FlagSets)
    {
        uint32_t& word = (*flags.words)[slot >> 5];
        if (flags.defaultValue)
        {
            word |= bit;
            (*flags.counter)++;
        }
        else
            word &= ~bit;
    }
    for (const ArrayRegistration& array : m_Arrays)
        if (array.valueOnAllocate)
            memcpy(static_cast<char*>(*array.data) + (size_t)slot * array.elementSize, array.valueOnAllocate, array.elementSize);
    return slot;
}

void SlotTable::Free(int32_t slot)
{
    if (slot < 0 || slot >= m_Count)
    {
        char message[80];
        snprintf(message, sizeof(message), "SlotTable: slot %d was never handed out; it is not freed.", slot);
        ErrorString(message);
        return;
    }
    uint32_t bit = 1u << (slot & 31);
    for (const FlagSetRegistration& flags : m_FlagSets)
    {
        uint32_t& word = (*flags.words)[slot >> 5];
        if (word & bit)
            (*flags.counter)--;
        word &= ~bit;
    }
    for (const ArrayRegistration& array : m_Arrays)
        if (array.valueOnFree)
            memcpy(static_cast<char*>(*array.data) + (size_t)slot * array.elementSize, array.valueOnFree, array.elementSize);
    m_FreeList.push_back(slot);
}

void SlotTable::Reset()
{
    m_Count = 0;
    m_FreeList.clear();
    m_FreeReadIndex = 0;
    // No slot is in use any more, so no flag may stay set or counted.
    for (const FlagSetRegistration& flags : m_FlagSets)
    {
        if (*flags.words)
            memset(*flags.words, 0, (size_t)WordCount(m_Capacity) * 4);
        *flags.counter = 0;
    }
}

void SlotTable::RegisterFlagSet(uint32_t** words, int32_t* counter, bool defaultValue)
{
    *words = nullptr;
    FlagSetRegistration flags{words, counter ? counter : &m_SharedCounter, defaultValue};
    // A set registered after slots exist gets storage at once (all bits clear).
    ResizeFlagSet(flags, 0, m_Capacity);
    m_FlagSets.push_back(flags);
}

void SlotTable::RegisterArray(uint32_t elementSize, void** data, const void* valueOnAllocate, const void* valueOnFree)
{
    *data = nullptr;
    ArrayRegistration array{elementSize, data, valueOnAllocate, valueOnFree};
    if (m_Capacity > 0)
        ResizeArray(array, 0, m_Capacity);
    m_Arrays.push_back(array);
}

void SlotTable::UnregisterFlagSet(uint32_t** words)
{
    for (size_t i = 0; i < m_FlagSets.size(); i++)
    {
        if (m_FlagSets[i].words != words)
            continue;
        FreeWithLabel(*words, kMemDefault);
        *words = nullptr;
        m_FlagSets[i] = m_FlagSets.back();
        m_FlagSets.pop_back();
        return;
    }
}

void SlotTable::UnregisterArray(void** data)
{
    for (size_t i = 0; i < m_Arrays.size(); i++)
    {
        if (m_Arrays[i].data != data)
            continue;
        FreeWithLabel(*data, kMemDefault);
        *data = nullptr;
        m_Arrays[i] = m_Arrays.back();
        m_Arrays.pop_back();
        return;
    }
}
