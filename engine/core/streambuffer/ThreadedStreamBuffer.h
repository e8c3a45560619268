// A byte stream from one writer to one reader. Threaded: a ring buffer between two threads that
// never lock; each side publishes how far it got and blocks on its own semaphore only after
// spinning, woken by the other side. Growable: a recording that grows on one thread. Read view:
// reading bytes the caller owns.
//
// Writer and reader must make the same sequence of requests (sizes and alignments): a request
// that would pass the end of the ring restarts at offset 0 on both sides.
#pragma once
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include "engine/core/memory/MemLabel.h"

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeReadView = 1,
        kModeGrowable = 2,
    };

    // Rounds a side spins before it blocks.
    static constexpr int kSpinRoundsBeforeBlocking = 10000;

    typedef void (*WaitNotification)(bool waiting);
    typedef bool (*ReaderSpinHook)();                        // true: did useful work, restart the spin count
    typedef void (*ReaderWaitHook)(ThreadedStreamBuffer* buffer);

    ThreadedStreamBuffer(Mode mode, int32_t size, MemLabelId label);
    explicit ThreadedStreamBuffer(MemLabelId label); // Create comes later
    ThreadedStreamBuffer(const void* data, int32_t size); // read view over the caller's bytes
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void Create(Mode mode, int32_t size);
    // Before any traffic: both sides count absolute offsets from here instead of 0, so what a
    // stream does when its offsets wrap can be seen without sending gigabytes first.
    void StartOffsetsAt(uint32_t offset);
    // Restarts a growable recording.
    void ResetWritePosition();

    // The write position in growable mode, else the buffer size.
    int32_t GetAllocatedSize() const;
    // Bytes the buffer holds.
    int32_t GetCapacity() const { return m_Writer.size; }
    const void* GetReadBuffer() const { return m_Reader.buffer; }
    // Largest single request: half the ring in threaded mode.
    int32_t GetMaxBlockSize() const { return m_MaxBlockSize; }

    // Inline values, aligned to at least 4 bytes; a failed request (logged) writes nothing and
    // reads zeros.
    template<class T> void WriteValueType(const T& value)
    {
        if (void* p = GetWritePointer(sizeof(T), alignof(T)))
            std::memcpy(p, &value, sizeof(T));
    }
    template<class T> T ReadValueType()
    {
        T value{};
        if (const void* p = GetReadPointer(sizeof(T), alignof(T)))
            std::memcpy(&value, p, sizeof(T));
        return value;
    }
    // Raw requests; null when the request was refused (logged).
    void* GetWritePointer(int32_t size, int32_t alignment);
    const void* GetReadPointer(int32_t size, int32_t alignment);
    // Publishes what was written (and wakes the reader) / what was read (and wakes the writer).
    void WriteSubmitData();
    void ReadReleaseData();

    // A block of any size through the ring: a 4-byte size, then the data in chunks of at most
    // chunkSize bytes. A null destination skips the data.
    void WriteStreamingData(const void* data, int32_t size, int32_t alignment, int32_t chunkSize);
    void ReadStreamingData(void* destination, int32_t size, int32_t alignment, int32_t chunkSize);

    virtual void WakeReader();
    void WakeWriter();

    void SetReaderWaitNotification(WaitNotification notification) { m_ReaderWaitNotification = notification; }
    void SetWriterWaitNotification(WaitNotification notification) { m_WriterWaitNotification = notification; }
    void SetReaderSpinHook(ReaderSpinHook hook) { m_ReaderSpinHook = hook; }
    void SetReaderWaitHook(ReaderWaitHook hook) { m_ReaderWaitHook.store(hook, std::memory_order_release); }

protected:
    struct Range
    {
        int32_t position;
        int32_t end;
    };

    virtual void ResetState();
    // Called when a request passes the read end / write end; answer the range to use (position
    // changes only when the request wraps), or position -1 when the request cannot be served.
    virtual Range HandleReadOverflow(Range request);
    virtual Range HandleWriteOverflow(Range request);

private:
    // Absolute stream offsets are kept unsigned: they wrap after 4 GB of traffic, and only their
    // differences, which stay within one ring, are used.
    struct alignas(64) ReaderState
    {
        char* buffer;
        int32_t position;
        int32_t end;
        int32_t size;
        uint32_t base;
        std::atomic<int32_t> writerWaiting;
    };
    struct alignas(64) WriterState
    {
        char* buffer;
        int32_t position;
        int32_t end;
        int32_t size;
        uint32_t base;
        std::atomic<int32_t> readerWaiting;
    };

    bool CheckRequestSize(int64_t size) const;
    int32_t ComputeWriteEnd(uint32_t consumed) const;
    int32_t ComputeReadEnd(uint32_t published) const;
    Range RequestWrite(Range request);
    Range RequestRead(Range request);
    void PublishWritten();
    void PublishRead();
    int32_t ClampChunkSize(int32_t chunkSize) const;
    void FreeOwnedStorage();

    Mode m_Mode;
    int32_t m_MaxBlockSize;
    char* m_Buffer; // owned in threaded and growable modes
    MemLabelId m_Label;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    alignas(64) std::atomic<uint32_t> m_ReaderConsumed;
    alignas(64) std::atomic<uint32_t> m_WriterPublished;
    ReaderState m_Reader;
    WriterState m_Writer;
    WaitNotification m_ReaderWaitNotification;
    WaitNotification m_WriterWaitNotification;
    ReaderSpinHook m_ReaderSpinHook;
    std::atomic<ReaderWaitHook> m_ReaderWaitHook;
};
