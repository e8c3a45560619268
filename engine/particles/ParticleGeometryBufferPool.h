// Reusable mapped buffers for the particle geometry chunks, double-buffered by frame parity. A miss
// answers nothing (the caller takes the device's dynamic buffers) and teaches the pool: more
// entries, or larger ones in steps of powers of 1.5. Buffers are replaced and re-mapped only at the
// device's frame hook; a request made while the device has yet to process the last frame waits
// for it.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/ReadWriteLock.h"

enum ParticleBufferKind : int
{
    kParticleVertexBuffer = 1,
    kParticleIndexBuffer = 2,
};

class ParticleGeometryBufferPool;

// What the pool needs of the device's buffers.
class ParticleBufferSource
{
public:
    virtual ~ParticleBufferSource() = default;
    virtual void* Create(ParticleBufferKind kind, uint32_t bytes) = 0;
    virtual uint32_t GetSize(void* buffer) const = 0;
    virtual uint8_t* BeginWrite(void* buffer) = 0;
    virtual void EndWrite(void* buffer) = 0;
    virtual void Delete(void* buffer) = 0;
    // Runs the pool's device-side frame hook on the device's own thread and waits until the
    // device has passed its current fence.
    virtual void RunDeviceFrame(ParticleGeometryBufferPool& pool);
};

struct ParticleGeometryChunk
{
    void* buffer = nullptr;
    bool valid = false;
    int kind = 0;
    uint8_t* writePointer = nullptr;
};

class ParticleGeometryBufferPool
{
public:
    static constexpr uint32_t kInitialVertexBytes = 32768;
    static constexpr uint32_t kInitialIndexBytes = 8192;

    explicit ParticleGeometryBufferPool(ParticleBufferSource& source);
    ~ParticleGeometryBufferPool();

    // Main thread: a free mapped buffer of at least bytes, or nothing. Spins while a frame switch
    // is in progress.
    ParticleGeometryChunk Acquire(ParticleBufferKind kind, uint64_t bytes);
    // The device's frame hook: begin = false on the main thread at a frame's end, true on the
    // device's thread when it processes that frame.
    void OnDeviceFrame(bool begin);
    // Ends every mapping (the frame hook run once more on the device's thread) and returns all
    // buffers once the device is past them.
    void Release();
    // The device that made the buffers is gone and took them along: forget them unreleased.
    void Abandon();
    bool IsEmpty() const { return m_Pools[0].entries.empty(); }

    uint32_t GetWantedSize(ParticleBufferKind kind) const { return m_Pools[Slot(kind)].wantedSize; }
    uint32_t GetWantedCount(ParticleBufferKind kind) const { return m_Pools[Slot(kind)].wantedCount; }
    size_t GetEntryCount(ParticleBufferKind kind) const { return m_Pools[Slot(kind)].entries.size(); }
    uint32_t GetBufferSize(ParticleBufferKind kind, size_t entry) const;

    // The size a miss of bytes asks for: the next power of 1.5 at or above it.
    static uint32_t GrownSize(uint64_t bytes);

private:
    struct Entry
    {
        void* buffer = nullptr;
        uint8_t* mapped = nullptr;
        bool inUse[2] = {false, false};
    };
    struct Pool
    {
        dynamic_array<Entry> entries;
        uint32_t wantedSize = 0;
        uint32_t wantedCount = 1;
    };
    static int Slot(ParticleBufferKind kind) { return kind == kParticleIndexBuffer ? 1 : 0; }
    void Create();
    void ReplaceUndersizedBuffers(int device);
    void RemapEntries(int device);

    ParticleBufferSource& m_Source;
    Pool m_Pools[2];
    dynamic_array<void*> m_DeletionQueue;
    ReadWriteLock m_Lock;
    std::atomic<int> m_MainParity{0};
    std::atomic<int> m_DeviceParity{0};
    std::atomic<bool> m_FrameSwitch{false};
    std::atomic<bool> m_ReleaseRequested{false};
};
