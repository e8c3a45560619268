// A scoped scratch block: small requests live inside the scope object on the caller's stack,
// larger ones on the temporary allocator, freed when the scope ends on every path.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/Memory.h"

class TempAllocScope
{
public:
    // Bytes of the in-object buffer: a request stays on the stack when size + alignment − 1 fits
    // (1984 bytes at alignment 16).
    static constexpr size_t kStackBytes = 1999;

    // Size 0 gives no block (Get() is null). alignment is a power of two.
    explicit TempAllocScope(size_t size, size_t alignment = 16, MemLabelId label = kMemTempAlloc)
        : m_Label(label)
    {
        if (size == 0)
            return;
        if (alignment <= kStackBytes && size <= kStackBytes - (alignment - 1))
            m_Data = reinterpret_cast<void*>(((uintptr_t)m_Stack + alignment - 1) & ~(uintptr_t)(alignment - 1));
        else
            m_Data = m_HeapBlock = MallocWithLabel(size, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
    }
    ~TempAllocScope()
    {
        if (m_HeapBlock)
            FreeWithLabel(m_HeapBlock, m_Label);
    }
    TempAllocScope(const TempAllocScope&) = delete;
    TempAllocScope& operator=(const TempAllocScope&) = delete;

    template<class T = void>
    T* Get() const { return static_cast<T*>(m_Data); }
    bool IsOnHeap() const { return m_HeapBlock != nullptr; }

private:
    void* m_HeapBlock = nullptr;
    MemLabelId m_Label;
    void* m_Data = nullptr;
    unsigned char m_Stack[kStackBytes];
};
