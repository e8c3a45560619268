#include "engine/core/threads/MessageRingBuffer.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/Thread.h"

static const int32_t kHeaderSize = 4;
static const int32_t kMinimumSize = 8;
static const int32_t kMaximumSize = 1 << 30;

static int32_t ValidSize(int32_t size)
{
    if (size >= kMinimumSize && size <= kMaximumSize && (size & (size - 1)) == 0)
        return size;
    ErrorString("MessageRingBuffer size must be a power of two between 8 bytes and 1 GB; using the next valid size");
    int32_t valid = kMinimumSize;
    while (valid < size && valid < kMaximumSize)
        valid <<= 1;
    return valid;
}

MessageRingBuffer::MessageRingBuffer(int32_t size)
    : m_Size(ValidSize(size))
    , m_ReadOffset(0)
    , m_CommitOffset(0)
    , m_ReserveOffset(0)
{
    m_Start = static_cast<char*>(REDER_MALLOC_ALIGNED(kMemThread, m_Size, 16));
    m_End = m_Start + m_Size;
}

MessageRingBuffer::~MessageRingBuffer()
{
    REDER_FREE(kMemThread, m_Start);
}

void* MessageRingBuffer::Reserve(int32_t length)
{
    if (length < 0)
        return nullptr;
    const int64_t entrySize = (static_cast<int64_t>(length) + 7) & ~int64_t(3);
    const int32_t mask = m_Size - 1;
    int32_t reserve = m_ReserveOffset.load(std::memory_order_acquire);
    for (;;)
    {
        int32_t read = m_ReadOffset.load(std::memory_order_acquire);
        int32_t used = (reserve - read) & mask;
        // The reserve offset may never catch up with the read offset (that would read as empty),
        // so an entry must be smaller than the free room. This also refuses entries larger than
        // the whole buffer, which would otherwise wrap over unread data.
        if (entrySize >= m_Size - used)
            return nullptr;
        int32_t next = static_cast<int32_t>((reserve + entrySize) & mask);
        if (m_ReserveOffset.compare_exchange_weak(reserve, next, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    char* header = m_Start + reserve;
    std::memcpy(header, &length, kHeaderSize);
    return header;
}

void MessageRingBuffer::Write(void* header, const void* data, int32_t offsetInPayload, int32_t length)
{
    int32_t entryLength;
    std::memcpy(&entryLength, header, kHeaderSize);
    if (offsetInPayload < 0 || length < 0 || static_cast<int64_t>(offsetInPayload) + length > entryLength)
    {
        ErrorString("MessageRingBuffer write runs past its reserved entry; nothing written");
        return;
    }
    int32_t position = static_cast<int32_t>((static_cast<int64_t>(static_cast<char*>(header) - m_Start) + kHeaderSize + offsetInPayload) & (m_Size - 1));
    int32_t first = m_Size - position < length ? m_Size - position : length;
    std::memcpy(m_Start + position, data, first);
    std::memcpy(m_Start, static_cast<const char*>(data) + first, length - first);
}

void MessageRingBuffer::Commit(void* header, const void* data, int32_t offsetInPayload, int32_t length)
{
    if (data != nullptr && length > 0)
        Write(header, data, offsetInPayload, length);
    int32_t entryLength;
    std::memcpy(&entryLength, header, kHeaderSize);
    int32_t offset = static_cast<int32_t>(static_cast<char*>(header) - m_Start);
    // Earlier reservations publish first.
    while (m_CommitOffset.load(std::memory_order_acquire) != offset)
        Thread::Sleep(1e-6);
    m_CommitOffset.store((offset + EntrySize(entryLength)) & (m_Size - 1), std::memory_order_release);
}
