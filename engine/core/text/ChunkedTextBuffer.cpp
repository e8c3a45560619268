#include "engine/core/text/ChunkedTextBuffer.h"
#include <cstring>
#include "engine/core/memory/Memory.h"

ChunkedTextBuffer::ChunkedTextBuffer(uint64_t blockSize, MemLabelId label)
    : m_Committed(0)
    , m_BlockSize(blockSize > 0 ? blockSize : 1)   // an empty block would never take a byte
    , m_Label(label)
    , m_Blocks(label)
{
}

ChunkedTextBuffer::~ChunkedTextBuffer()
{
    for (Block& block : m_Blocks)
        FreeWithLabel(block.data, m_Label);
}

void ChunkedTextBuffer::Write(const char* bytes, uint64_t count)
{
    if (count == 0)
        return;
    char* windowEnd = nullptr;
    char* cursor = ReserveWindow(windowEnd, true);
    for (;;)
    {
        uint64_t room = uint64_t(windowEnd - cursor);
        uint64_t chunk = count < room ? count : room;
        std::memcpy(cursor, bytes, chunk);
        cursor += chunk;
        bytes += chunk;
        count -= chunk;
        windowEnd = cursor;
        if (count == 0)
            break;
        cursor = ReserveWindow(windowEnd, true);
    }
    ReserveWindow(windowEnd, false);
}

char* ChunkedTextBuffer::ReserveWindow(char*& windowEnd, bool needMore)
{
    if (windowEnd != nullptr && !m_Blocks.empty())
        m_Blocks.back().used = uint64_t(windowEnd - m_Blocks.back().data);
    if (needMore && (m_Blocks.empty() || m_Blocks.back().used == m_Blocks.back().capacity))
    {
        if (!m_Blocks.empty())
            m_Committed += m_Blocks.back().used;
        char* data = static_cast<char*>(MallocWithLabel(m_BlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Blocks.push_back(Block{data, 0, m_BlockSize});
    }
    if (m_Blocks.empty())
    {
        windowEnd = nullptr;
        return nullptr;
    }
    Block& last = m_Blocks.back();
    windowEnd = last.data + last.capacity;
    return last.data + last.used;
}

uint64_t ChunkedTextBuffer::GetSize() const
{
    return m_Blocks.empty() ? 0 : m_Committed + m_Blocks.back().used;
}

core::string ChunkedTextBuffer::ToString(MemLabelId label) const
{
    core::string text(label);
    text.Reserve(GetSize());
    for (const Block& block : m_Blocks)
        text.append(block.data, block.used);
    return text;
}
