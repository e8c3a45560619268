// The allocators of the animation run-time data. Records never allocate on their own: every
// create function takes an allocator and every destroy function gives the pieces back through the
// same one. The carving allocators hand out pieces of larger blocks and free only whole blocks, so
// a record tree is released with one Reset. OffsetPtr keeps references inside a block relative, so
// a tree laid out in one block can be copied byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class RuntimeBaseAllocator
{
public:
    RuntimeBaseAllocator() = default;
    RuntimeBaseAllocator(const RuntimeBaseAllocator&) = delete;
    RuntimeBaseAllocator& operator=(const RuntimeBaseAllocator&) = delete;

    // Alignment is a power of two; null when the piece cannot be provided.
    virtual void* Allocate(uint64_t size, uint64_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    template<class T>
    T* ConstructArray(uint32_t count, uint64_t alignment = alignof(T))
    {
        if (count == 0)
            return nullptr;
        T* elements = static_cast<T*>(Allocate(uint64_t(sizeof(T)) * count, alignment));
        if (elements != nullptr)
            for (uint32_t i = 0; i < count; ++i)
                new (elements + i) T();
        return elements;
    }

protected:
    ~RuntimeBaseAllocator() = default;
};

namespace ravidez::memory
{
// Every piece straight from the engine heap.
class HeapAllocator : public RuntimeBaseAllocator
{
public:
    explicit HeapAllocator(MemLabelId label) : m_Label(label) {}
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemLabelId m_Label;
};

// Carves a caller's buffer; nothing is ever given back.
class InPlaceAllocator : public RuntimeBaseAllocator
{
public:
    InPlaceAllocator(void* buffer, uint64_t capacity)
        : m_Cursor(reinterpret_cast<uintptr_t>(buffer)), m_Buffer(reinterpret_cast<uintptr_t>(buffer)), m_Capacity(capacity)
    {
    }
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void*) override {}

private:
    uintptr_t m_Cursor;
    uintptr_t m_Buffer;
    uint64_t m_Capacity;
};

// Carves heap blocks chained one after the other; pieces return only with Reset.
class ChainedAllocator : public RuntimeBaseAllocator
{
public:
    ChainedAllocator(uint64_t defaultBlockSize, MemLabelId label) : m_DefaultBlockSize(defaultBlockSize), m_Label(label) {}
    ~ChainedAllocator();

    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void*) override {}
    virtual void Reset();
    virtual bool AllocateBlock(uint64_t& size, uint64_t& alignment);

    // The first block, at least max(default block size, size) usable bytes; nothing when one exists.
    bool ReserveFirstBlock(uint64_t size, uint64_t alignment);
    // A block of exactly size usable bytes becomes the current one (the first when empty).
    void Reserve(uint64_t size);

    struct BlockHeader
    {
        BlockHeader* next;
        uintptr_t usableStart;
        uint64_t usableSize;
    };
    const BlockHeader* GetFirstBlock() const { return m_FirstBlock; }
    const BlockHeader* GetCurrentBlock() const { return m_CurrentBlock; }

private:
    BlockHeader* NewBlock(uint64_t usable, uint64_t alignment);

    BlockHeader* m_FirstBlock = nullptr;
    BlockHeader* m_CurrentBlock = nullptr;
    uintptr_t m_Cursor = 0;
    uint64_t m_DefaultBlockSize;
    MemLabelId m_Label;
};

class BlockAllocator : public ChainedAllocator
{
public:
    using ChainedAllocator::ChainedAllocator;
    void Reset() override { ChainedAllocator::Reset(); }
    bool AllocateBlock(uint64_t& size, uint64_t& alignment) override { return ChainedAllocator::AllocateBlock(size, alignment); }
};
} // namespace ravidez::memory

// A self-relative pointer: the stored value is target − address of the field; 0 is null.
template<class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    // A copy points at the same target from its own address.
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset);
    }
    void Set(T* target) { m_Offset = target == nullptr ? 0 : reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this); }
    bool IsNull() const { return m_Offset == 0; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }
    int64_t GetStoredOffset() const { return m_Offset; }
    void SetStoredOffset(int64_t offset) { m_Offset = offset; }

private:
    int64_t m_Offset = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 8, "one 64-bit offset");
