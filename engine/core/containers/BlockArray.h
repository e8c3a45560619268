// A growable sequence whose elements never move once created: element i lives in block i / 32
// at position i mod 32, each block a separately allocated array of exactly 32 elements.
// Growing moves only the block pointers.
#pragma once
#include <cstddef>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/Memory.h"

template<class T>
class BlockArray
{
public:
    static constexpr size_t kBlockSize = 32;

    explicit BlockArray(MemLabelId label = kMemDynamicArray) : m_count(0), m_label(label), m_blocks(label) {}
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;
    ~BlockArray()
    {
        for (dynamic_array<T>* block : m_blocks)
            REDER_DELETE(block, m_label);
    }

    template<class... Args>
    T& EmplaceBack(Args&&... args)
    {
        ++m_count;
        while (m_blocks.size() * kBlockSize < m_count)
        {
            auto* block = REDER_NEW(dynamic_array<T>, m_label)(m_label);
            m_blocks.push_back(block);
            block->reserve(kBlockSize);
        }
        return m_blocks[(m_count - 1) / kBlockSize]->emplace_back(std::forward<Args>(args)...);
    }

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T& operator[](size_t i) { return (*m_blocks[i / kBlockSize])[i % kBlockSize]; }
    const T& operator[](size_t i) const { return (*m_blocks[i / kBlockSize])[i % kBlockSize]; }
    MemLabelId get_memory_label() const { return m_label; }

private:
    size_t m_count;
    MemLabelId m_label;
    dynamic_array<dynamic_array<T>*> m_blocks;
};
