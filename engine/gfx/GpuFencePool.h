// Fences between GPU queues, pooled: made only for a device that reports fence support (none of
// our back ends does). Nodes live in a lock-free free list; created fences wait on the current
// pending list until the device reports them passed, then their generation moves on.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

class GfxDevice;

// Where in the pipeline a fence is inserted or waited on.
enum GPUFenceStage
{
    kGPUFenceStageVertexProcessing = 0,
    kGPUFenceStagePixelProcessing = 1,
};

// What the pool asks of the device about its own fence objects.
class GpuFenceDevice
{
public:
    virtual ~GpuFenceDevice() = default;
    virtual bool HasGPUFencePassed(void* deviceFence) = 0;
    virtual void ReleaseGPUFence(void* deviceFence) = 0;
};

struct GpuFence
{
    std::atomic<void*> deviceFence{nullptr}; // filled by the device when inserted
    std::atomic<int32_t> references{0};
    std::atomic<int32_t> generation{1};
    GpuFence* next = nullptr;
};

class GpuFencePool
{
public:
    explicit GpuFencePool(GpuFenceDevice& device);
    ~GpuFencePool();
    GpuFencePool(const GpuFencePool&) = delete;
    GpuFencePool& operator=(const GpuFencePool&) = delete;

    // A fence with one reference held by the pending list (and the caller's own, when asked).
    GpuFence* CreateFence();
    void AddReference(GpuFence* fence) { fence->references.fetch_add(1, std::memory_order_relaxed); }
    // At zero the device's fence is released and the node goes back to the free list.
    void Release(GpuFence* fence);
    // End of frame: passed fences gain a generation and leave; the others move to the other list.
    void Update();

private:
    static void Push(std::atomic<GpuFence*>& head, GpuFence* node);
    static GpuFence* Pop(std::atomic<GpuFence*>& head);
    static GpuFence* TakeAll(std::atomic<GpuFence*>& head) { return head.exchange(nullptr, std::memory_order_acq_rel); }

    GpuFenceDevice& m_Device;
    std::atomic<GpuFence*> m_Free{nullptr};
    std::atomic<GpuFence*> m_Pending[2] = {nullptr, nullptr};
    std::atomic<int> m_Current{0};
    std::vector<GpuFence*> m_AllNodes;
    std::atomic<bool> m_AllocLock{false};
};

// The pool of the running device, or null without fence support.
GpuFencePool* GetGpuFencePool();
// Graphics start-up makes the pool when the capabilities report fences; shut-down destroys it.
void CreateGpuFencePoolIfSupported(GpuFenceDevice& device);
void CreateGpuFencePoolIfSupported(GfxDevice& device);
void DestroyGpuFencePool();
