// The base of objects that any thread may keep a reference on: a memory label and an atomic
// reference count, 1 at construction (the creator's reference). The last Release destroys the
// object, through its virtual destructor when it has one, and frees it with that label. T is the
// class that derives from it, allocated with that label (REDER_NEW or NewWithLabel); a private
// destructor makes ThreadSharedObject<T> a friend.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/Memory.h"

template<class T>
class ThreadSharedObject
{
public:
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // Whatever the releasing thread wrote before is seen by the destructor.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const MemLabelId label = m_Label;
        T* self = static_cast<T*>(this);
        self->~T();
        DeleteWithLabel(self, label);
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

protected:
    explicit ThreadSharedObject(MemLabelId label) : m_Label(label) {}
    ~ThreadSharedObject() = default;

    MemLabelId m_Label;

private:
    std::atomic<int32_t> m_RefCount{1};
};
