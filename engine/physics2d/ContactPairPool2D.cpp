#include "engine/physics2d/ContactPairPool2D.h"
#include <new>
#include "engine/core/memory/Memory.h"
#include "engine/physics2d/PhysicsContacts2D.h"

struct ContactPairPool2D::Block
{
    ContactPair2D records[kRecordsPerBlock];
    Block* next;
    uint8_t firstFree;
    uint8_t freeCount;
};

ContactPairPool2D::~ContactPairPool2D()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        REDER_FREE(m_Label, block);
        block = next;
    }
}

ContactPairPool2D::Block* ContactPairPool2D::NewBlock()
{
    Block* block = static_cast<Block*>(REDER_MALLOC_ALIGNED(m_Label, sizeof(Block), 16));
    // Each free record's first byte names the next free one.
    for (int32_t i = 0; i < kRecordsPerBlock; ++i)
        *reinterpret_cast<uint8_t*>(&block->records[i]) = uint8_t(i + 1);
    block->next = nullptr;
    block->firstFree = 0;
    block->freeCount = uint8_t(kRecordsPerBlock);
    if (m_First == nullptr)
        m_First = block;
    else
    {
        Block* last = m_First;
        while (last->next != nullptr)
            last = last->next;
        last->next = block;
    }
    return block;
}

ContactPair2D* ContactPairPool2D::Allocate()
{
    Block* block = m_Current;
    if (block == nullptr || block->freeCount == 0)
    {
        block = m_First;
        while (block != nullptr && block->freeCount == 0)
            block = block->next;
        if (block == nullptr)
            block = NewBlock();
        m_Current = block;
    }
    ContactPair2D* record = &block->records[block->firstFree];
    block->firstFree = *reinterpret_cast<uint8_t*>(record);
    --block->freeCount;
    return record;
}

void ContactPairPool2D::Free(ContactPair2D* record)
{
    for (Block* block = m_First; block != nullptr; block = block->next)
    {
        if (record < &block->records[0] || record >= &block->records[kRecordsPerBlock])
            continue;
        *reinterpret_cast<uint8_t*>(record) = block->firstFree;
        block->firstFree = uint8_t(record - &block->records[0]);
        ++block->freeCount;
        return;
    }
}

int32_t ContactPairPool2D::GetBlockCount() const
{
    int32_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}
