// Lock-free byte ring for many producers and one consumer. An entry is a 4-byte length header and
// its payload, header plus payload rounded up to 4 bytes; a payload may wrap from the end of the
// buffer to its start. Entries become visible to the consumer strictly in reservation order.
#pragma once
#include <atomic>
#include <cstdint>

class MessageRingBuffer
{
public:
    // size: bytes, a power of two (other sizes are rounded up, with an error).
    explicit MessageRingBuffer(int32_t size);
    ~MessageRingBuffer();
    MessageRingBuffer(const MessageRingBuffer&) = delete;
    MessageRingBuffer& operator=(const MessageRingBuffer&) = delete;

    // Bytes an entry with this payload length occupies.
    static int32_t EntrySize(int32_t length) { return (length + 7) & ~3; }

    // Claims room for an entry and writes its length header; null when it does not fit.
    void* Reserve(int32_t length);
    // Copies length bytes to offsetInPayload of the reserved entry.
    void Write(void* header, const void* data, int32_t offsetInPayload, int32_t length);
    // Writes (when data is given) and publishes the entry once every earlier entry is published.
    void Commit(void* header, const void* data, int32_t offsetInPayload, int32_t length);

    // Consumer side: committed entries lie from the read offset up to the commit offset.
    char* GetBufferStart() const { return m_Start; }
    int32_t GetSize() const { return m_Size; }
    int32_t GetReadOffset() const { return m_ReadOffset.load(std::memory_order_acquire); }
    int32_t GetCommitOffset() const { return m_CommitOffset.load(std::memory_order_acquire); }
    void SetReadOffset(int32_t offset) { m_ReadOffset.store(offset & (m_Size - 1), std::memory_order_release); }

private:
    char* m_Start;
    char* m_End;
    int32_t m_Size;
    std::atomic<int32_t> m_ReadOffset;
    std::atomic<int32_t> m_CommitOffset;
    std::atomic<int32_t> m_ReserveOffset;
};
