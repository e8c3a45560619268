#include "engine/files/SingleBlockMemoryFileData.h"

#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* memory, uint64_t length, bool takeOwnership)
    : MemoryFileData(label), m_Buffer(label), m_AdoptedMemory(nullptr)
{
    if (memory != nullptr && length != 0)
    {
        m_Buffer.assign_external(static_cast<uint8_t*>(memory), size_t(length), size_t(length));
        if (takeOwnership)
            m_AdoptedMemory = memory;
    }
    else if (length != 0)
        m_Buffer.reserve(size_t(length));
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_AdoptedMemory != nullptr)
        REDER_FREE(GetMemoryLabel(), m_AdoptedMemory);
}

void SingleBlockMemoryFileData::Grow(uint64_t capacity)
{
    m_Buffer.reserve(size_t(capacity));
    if (m_AdoptedMemory != nullptr && m_Buffer.owns_data())
    {
        REDER_FREE(GetMemoryLabel(), m_AdoptedMemory);
        m_AdoptedMemory = nullptr;
    }
}

void SingleBlockMemoryFileData::Resize(uint64_t size)
{
    const size_t oldSize = m_Buffer.size();
    m_Buffer.resize_uninitialized(size_t(size));
    if (size > oldSize)
        std::memset(m_Buffer.data() + oldSize, 0, size_t(size) - oldSize);
}

void* SingleBlockMemoryFileData::LockData()
{
    m_Mutex.Lock();
    return m_Buffer.empty() ? nullptr : m_Buffer.data();
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::ReadData(uint64_t offset, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset > m_Buffer.size())
        return 0;
    const uint64_t count = std::min<uint64_t>(size, m_Buffer.size() - offset);
    if (count != 0)
        std::memcpy(destination, m_Buffer.data() + offset, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteData(uint64_t offset, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    uint64_t count = size;
    if (!CanGrow())
    {
        // Foreign memory cannot grow: the write ends at its end.
        const uint64_t capacity = m_Buffer.capacity();
        count = offset >= capacity ? 0 : std::min(size, capacity - offset);
    }
    if (count == 0)
        return 0;
    const uint64_t end = offset + count;
    if (end > m_Buffer.capacity())
        Grow(std::max<uint64_t>(end, uint64_t(m_Buffer.capacity()) * 2));
    if (end > m_Buffer.size())
    {
        // The bytes between the old end and the write read as zero.
        Resize(std::max<uint64_t>(offset, m_Buffer.size()));
        m_Buffer.resize_uninitialized(size_t(end));
    }
    std::memcpy(m_Buffer.data() + offset, source, size_t(count));
    return count;
}

void SingleBlockMemoryFileData::SetDataSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > m_Buffer.capacity())
        Grow(size);
    Resize(size);
}

uint64_t SingleBlockMemoryFileData::GetDataSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Buffer.size();
}

MemoryFileData* SingleBlockMemoryFileData::CloneData()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* clone = REDER_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile);
    clone->Resize(m_Buffer.size());
    if (!m_Buffer.empty())
        std::memcpy(clone->m_Buffer.data(), m_Buffer.data(), m_Buffer.size());
    return clone;
}
