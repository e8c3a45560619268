#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"

size_t dynamic_array_base::GrownCapacity(size_t n, bool exact) const
{
    if (exact)
        return n;
    size_t doubled = capacity() * 2;
    return n > doubled ? n : doubled;
}

void dynamic_array_base::Reserve(size_t n, bool exact, size_t elementSize, size_t alignment)
{
    size_t newCapacity = GrownCapacity(n, exact);
    if (!owns_data())
    {
        // Copy out of storage owned elsewhere; that storage is left as it was.
        void* block = MallocWithLabel(newCapacity * elementSize, alignment, m_label, kAllocateOptionNone, __FILE__, __LINE__);
        if (m_size != 0)
            std::memcpy(block, m_ptr, m_size * elementSize);
        m_ptr = block;
        m_capacity = newCapacity << 1;
        return;
    }
    m_capacity = newCapacity << 1;
    m_ptr = ReallocWithLabel(m_ptr, newCapacity * elementSize, alignment, m_label, kAllocateOptionNone, __FILE__, __LINE__);
}

void dynamic_array_base::Reallocate(size_t n, size_t elementSize, size_t alignment)
{
    if (m_size > n)
        m_size = n;
    Reserve(n, true, elementSize, alignment);
}

void dynamic_array_base::Grow(size_t elementSize, size_t alignment)
{
    size_t current = capacity();
    Reserve(current == 0 ? 1 : current * 2, true, elementSize, alignment);
}

void dynamic_array_base::Swap(dynamic_array_base& other)
{
    std::swap(m_ptr, other.m_ptr);
    std::swap(m_label, other.m_label);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

void dynamic_array_base::FreeOwned()
{
    if (m_ptr != nullptr && owns_data())
        FreeWithLabel(m_ptr, m_label);
    m_ptr = nullptr;
    m_size = 0;
    m_capacity = 0;
}

void dynamic_array_base::SetExternal(void* data, size_t size, size_t capacity)
{
    FreeOwned();
    m_ptr = data;
    m_size = size;
    m_capacity = (capacity << 1) | 1;
}

void dynamic_array_base::SetLabel(MemLabelId label)
{
    if (m_ptr != nullptr && owns_data())
    {
        ErrorString("A dynamic array's memory label cannot change while it owns storage");
        return;
    }
    m_label = label;
}
