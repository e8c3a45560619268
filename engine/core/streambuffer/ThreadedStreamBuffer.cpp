#include "engine/core/streambuffer/ThreadedStreamBuffer.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/SpinLock.h"

namespace
{
constexpr size_t kBufferAlignment = 64;

int64_t RoundUp(int64_t value, int64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, int32_t size, MemLabelId label)
    : m_Label(label)
{
    ResetState();
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabelId label)
    : m_Label(label)
{
    ResetState();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* data, int32_t size)
    : m_Label(kMemDefault)
{
    ResetState();
    m_Mode = kModeReadView;
    // The caller's bytes are only read; the reader state keeps them as it keeps a ring.
    m_Reader.buffer = static_cast<char*>(const_cast<void*>(data));
    m_Reader.end = size;
    m_Reader.size = size;
    m_WriterPublished.store(uint32_t(size));
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    FreeOwnedStorage();
}

void ThreadedStreamBuffer::FreeOwnedStorage()
{
    if (m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, m_Label);
    m_Buffer = nullptr;
    REDER_DELETE(m_WriterSemaphore, kMemThread);
    REDER_DELETE(m_ReaderSemaphore, kMemThread);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
}

void ThreadedStreamBuffer::ResetState()
{
    m_Mode = kModeReadView;
    m_MaxBlockSize = INT32_MAX;
    m_Buffer = nullptr;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_ReaderConsumed.store(0);
    m_WriterPublished.store(0);
    m_Reader.buffer = nullptr;
    m_Reader.position = m_Reader.end = m_Reader.size = 0;
    m_Reader.base = 0;
    m_Reader.writerWaiting.store(0);
    m_Writer.buffer = nullptr;
    m_Writer.position = m_Writer.end = m_Writer.size = 0;
    m_Writer.base = 0;
    m_Writer.readerWaiting.store(0);
    m_ReaderWaitNotification = nullptr;
    m_WriterWaitNotification = nullptr;
    m_ReaderSpinHook = nullptr;
    m_ReaderWaitHook.store(nullptr);
}

void ThreadedStreamBuffer::Create(Mode mode, int32_t size)
{
    m_Mode = mode;
    m_ReaderConsumed.store(0);
    m_WriterPublished.store(0);
    m_Reader.position = m_Reader.end = 0;
    m_Reader.base = 0;
    m_Reader.writerWaiting.store(0);
    m_Writer.position = 0;
    m_Writer.base = 0;
    m_Writer.readerWaiting.store(0);
    if (size != 0)
    {
        if (m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, m_Label);
        m_Buffer = static_cast<char*>(REDER_MALLOC_ALIGNED(m_Label, size_t(size), kBufferAlignment));
    }
    m_Reader.buffer = m_Writer.buffer = m_Buffer;
    m_Reader.size = m_Writer.size = m_Writer.end = size;
    if (mode == kModeThreaded && m_WriterSemaphore == nullptr)
    {
        m_WriterSemaphore = REDER_NEW(Semaphore, kMemThread)();
        m_ReaderSemaphore = REDER_NEW(Semaphore, kMemThread)();
    }
    m_MaxBlockSize = mode == kModeThreaded ? size / 2 : INT32_MAX;
}

void ThreadedStreamBuffer::StartOffsetsAt(uint32_t offset)
{
    m_Reader.base = m_Writer.base = offset;
    m_ReaderConsumed.store(offset);
    m_WriterPublished.store(offset);
}

void ThreadedStreamBuffer::ResetWritePosition()
{
    m_Writer.position = 0;
    m_WriterPublished.store(0);
}

int32_t ThreadedStreamBuffer::GetAllocatedSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_Writer.size;
}

bool ThreadedStreamBuffer::CheckRequestSize(int64_t size) const
{
    if (size <= m_MaxBlockSize)
        return true;
    // Larger requests can wait for space that the reader is never given: refuse them loudly.
    FatalErrorString(FormatString("ThreadedStreamBuffer: a request of %lld bytes is larger than the largest single block "
                                  "of %d bytes; pass large data through WriteStreamingData in smaller chunks",
                                  static_cast<long long>(size), m_MaxBlockSize)
                         .c_str());
    return false;
}

// Alignments below 5 mean 4-byte granularity; larger ones align the start and round the length.
static void MakeRequest(int32_t position, int32_t size, int32_t alignment, int64_t& start, int64_t& end)
{
    const int64_t granularity = alignment < 5 ? 4 : alignment;
    start = RoundUp(position, granularity);
    end = start + RoundUp(size < 0 ? 0 : size, granularity);
}

void* ThreadedStreamBuffer::GetWritePointer(int32_t size, int32_t alignment)
{
    int64_t start, end;
    MakeRequest(m_Writer.position, size, alignment, start, end);
    if (!CheckRequestSize(end - start))
        return nullptr;
    Range range = {int32_t(start), int32_t(end)};
    if (end > m_Writer.end)
    {
        range = HandleWriteOverflow(range);
        if (range.position < 0)
            return nullptr;
    }
    m_Writer.position = range.end;
    return m_Writer.buffer + range.position;
}

const void* ThreadedStreamBuffer::GetReadPointer(int32_t size, int32_t alignment)
{
    int64_t start, end;
    MakeRequest(m_Reader.position, size, alignment, start, end);
    if (!CheckRequestSize(end - start))
        return nullptr;
    Range range = {int32_t(start), int32_t(end)};
    if (end > m_Reader.end)
    {
        range = HandleReadOverflow(range);
        if (range.position < 0)
            return nullptr;
    }
    m_Reader.position = range.end;
    return m_Reader.buffer + range.position;
}

int32_t ThreadedStreamBuffer::ComputeWriteEnd(uint32_t consumed) const
{
    const int32_t room = int32_t(consumed + uint32_t(m_Writer.size) - m_Writer.base);
    return room < 0 ? 0 : (room > m_Writer.size ? m_Writer.size : room);
}

int32_t ThreadedStreamBuffer::ComputeReadEnd(uint32_t published) const
{
    const int32_t available = int32_t(published - m_Reader.base);
    return available < 0 ? 0 : (available > m_Reader.size ? m_Reader.size : available);
}

ThreadedStreamBuffer::Range ThreadedStreamBuffer::HandleWriteOverflow(Range request)
{
    if (m_Mode == kModeGrowable)
    {
        const int64_t wanted = request.end < 4096 ? 4096 : request.end;
        const int64_t doubled = int64_t(m_Writer.size) * 2;
        const int32_t newSize = int32_t(wanted > doubled ? wanted : doubled);
        m_Buffer = static_cast<char*>(ReallocWithLabel(m_Buffer, size_t(newSize), kBufferAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Reader.buffer = m_Writer.buffer = m_Buffer;
        m_Reader.size = m_Writer.size = m_Writer.end = newSize;
        return request;
    }
    if (m_Mode == kModeReadView)
    {
        ErrorString("ThreadedStreamBuffer: a read view cannot be written");
        return {-1, -1};
    }

    if (request.end > m_Writer.size)
    {
        m_Writer.position = 0;
        m_Writer.base += uint32_t(m_Writer.size);
        request = {0, request.end - request.position};
    }
    uint32_t seen = m_ReaderConsumed.load();
    m_Writer.end = ComputeWriteEnd(seen);
    for (int round = 0; request.end > m_Writer.end && round < kSpinRoundsBeforeBlocking; ++round)
    {
        SpinPause();
        seen = m_ReaderConsumed.load();
        m_Writer.end = ComputeWriteEnd(seen);
    }
    while (request.end > m_Writer.end)
    {
        m_Reader.writerWaiting.store(1);
        if (m_ReaderConsumed.load() != seen)
        {
            // The reader moved while the flag went up: make the wait below return at once,
            // unless the reader already took the flag and signals itself.
            int32_t expected = 1;
            if (m_Reader.writerWaiting.compare_exchange_strong(expected, 0))
                m_WriterSemaphore->Signal();
        }
        WakeReader(); // never both asleep
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(true);
        m_WriterSemaphore->WaitForSignal();
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(false);
        seen = m_ReaderConsumed.load();
        m_Writer.end = ComputeWriteEnd(seen);
    }
    return request;
}

ThreadedStreamBuffer::Range ThreadedStreamBuffer::HandleReadOverflow(Range request)
{
    if (m_Mode != kModeThreaded)
    {
        // Nobody else will write: data that is not there now never comes.
        m_Reader.end = ComputeReadEnd(m_WriterPublished.load());
        if (request.end <= m_Reader.end)
            return request;
        ErrorString("ThreadedStreamBuffer: read past the end of the written data");
        return {-1, -1};
    }

    if (request.end > m_Reader.size)
    {
        m_Reader.position = 0;
        m_Reader.base += uint32_t(m_Reader.size);
        request = {0, request.end - request.position};
    }
    int rounds = 0;
    for (;;)
    {
        const uint32_t seen = m_WriterPublished.load();
        m_Reader.end = ComputeReadEnd(seen);
        if (request.end <= m_Reader.end)
            return request;
        ReaderWaitHook waitHook = m_ReaderWaitHook.load(std::memory_order_acquire);
        if (waitHook)
            waitHook(this);
        if (m_ReaderSpinHook && m_ReaderSpinHook())
            rounds = 0;
        else
            ++rounds;
        if (rounds < kSpinRoundsBeforeBlocking)
        {
            SpinPause();
            continue;
        }

        m_Writer.readerWaiting.store(1);
        if (m_WriterPublished.load() != seen)
        {
            int32_t expected = 1;
            if (m_Writer.readerWaiting.compare_exchange_strong(expected, 0))
                m_ReaderSemaphore->Signal();
        }
        WakeWriter();
        if (m_ReaderWaitNotification)
            m_ReaderWaitNotification(true);
        if (waitHook)
            waitHook(this);
        m_ReaderSemaphore->WaitForSignal();
        if (waitHook)
            waitHook(this);
        if (m_ReaderWaitNotification)
            m_ReaderWaitNotification(false);
    }
}

void ThreadedStreamBuffer::WakeReader()
{
    int32_t expected = 1;
    if (m_Writer.readerWaiting.load() == 1 && m_Writer.readerWaiting.compare_exchange_strong(expected, 0))
        m_ReaderSemaphore->Signal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    int32_t expected = 1;
    if (m_Reader.writerWaiting.load() == 1 && m_Reader.writerWaiting.compare_exchange_strong(expected, 0))
        m_WriterSemaphore->Signal();
}

void ThreadedStreamBuffer::PublishWritten()
{
    m_WriterPublished.store(m_Writer.base + uint32_t(m_Writer.position));
    WakeReader();
}

void ThreadedStreamBuffer::PublishRead()
{
    m_ReaderConsumed.store(m_Reader.base + uint32_t(m_Reader.position));
    WakeWriter();
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    PublishWritten();
}

void ThreadedStreamBuffer::ReadReleaseData()
{
    PublishRead();
}

int32_t ThreadedStreamBuffer::ClampChunkSize(int32_t chunkSize) const
{
    if (chunkSize > 0 && chunkSize <= m_MaxBlockSize)
        return chunkSize;
    if (chunkSize > m_MaxBlockSize)
        CheckRequestSize(chunkSize); // reports; both sides then go on with the largest block
    return m_MaxBlockSize;
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, int32_t size, int32_t alignment, int32_t chunkSize)
{
    const int32_t chunk = ClampChunkSize(chunkSize);
    if (void* header = GetWritePointer(sizeof(int32_t), 4))
        std::memcpy(header, &size, sizeof(int32_t));
    const char* source = static_cast<const char*>(data);
    for (int32_t remaining = size; remaining > 0;)
    {
        const int32_t length = remaining < chunk ? remaining : chunk;
        void* target = GetWritePointer(length, alignment);
        if (target == nullptr)
            break;
        std::memcpy(target, source, size_t(length));
        source += length;
        remaining -= length;
        PublishWritten();
    }
    PublishWritten();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, int32_t size, int32_t alignment, int32_t chunkSize)
{
    const int32_t chunk = ClampChunkSize(chunkSize);
    GetReadPointer(sizeof(int32_t), 4);
    char* target = static_cast<char*>(destination);
    for (int32_t remaining = size; remaining > 0;)
    {
        const int32_t length = remaining < chunk ? remaining : chunk;
        const void* source = GetReadPointer(length, alignment);
        if (source == nullptr)
        {
            if (target != nullptr)
                std::memset(target, 0, size_t(remaining));
            break;
        }
        if (target != nullptr)
        {
            std::memcpy(target, source, size_t(length));
            target += length;
        }
        remaining -= length;
        PublishRead();
    }
    PublishRead();
}
