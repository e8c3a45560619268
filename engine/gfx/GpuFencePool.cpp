#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
constexpr int kInitialFenceNodes = 32;
GpuFencePool* s_GpuFencePool = nullptr;
}

GpuFencePool::GpuFencePool(GpuFenceDevice& device) : m_Device(device)
{
    m_AllNodes.reserve(kInitialFenceNodes);
    for (int i = 0; i < kInitialFenceNodes; ++i)
    {
        GpuFence* node = new GpuFence();
        m_AllNodes.push_back(node);
        Push(m_Free, node);
    }
}

GpuFencePool::~GpuFencePool()
{
    for (GpuFence* node : m_AllNodes)
    {
        if (void* fence = node->deviceFence.load(std::memory_order_acquire))
            m_Device.ReleaseGPUFence(fence);
        delete node;
    }
}

void GpuFencePool::Push(std::atomic<GpuFence*>& head, GpuFence* node)
{
    GpuFence* top = head.load(std::memory_order_relaxed);
    do
        node->next = top;
    while (!head.compare_exchange_weak(top, node, std::memory_order_release, std::memory_order_relaxed));
}

GpuFence* GpuFencePool::Pop(std::atomic<GpuFence*>& head)
{
    GpuFence* top = head.load(std::memory_order_acquire);
    while (top != nullptr && !head.compare_exchange_weak(top, top->next, std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
    return top;
}

GpuFence* GpuFencePool::CreateFence()
{
    GpuFence* node = Pop(m_Free);
    if (node == nullptr)
    {
        node = new GpuFence();
        while (m_AllocLock.exchange(true, std::memory_order_acquire))
        {
        }
        m_AllNodes.push_back(node);
        m_AllocLock.store(false, std::memory_order_release);
    }
    node->deviceFence.store(nullptr, std::memory_order_relaxed);
    node->references.store(1, std::memory_order_relaxed);
    Push(m_Pending[m_Current.load(std::memory_order_acquire)], node);
    return node;
}

void GpuFencePool::Release(GpuFence* fence)
{
    if (fence->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (void* deviceFence = fence->deviceFence.exchange(nullptr, std::memory_order_acq_rel))
        m_Device.ReleaseGPUFence(deviceFence);
    Push(m_Free, fence);
}

void GpuFencePool::Update()
{
    const int current = m_Current.load(std::memory_order_acquire);
    const int other = 1 - current;
    GpuFence* node = TakeAll(m_Pending[current]);
    while (node != nullptr)
    {
        GpuFence* next = node->next;
        void* deviceFence = node->deviceFence.load(std::memory_order_acquire);
        if (m_Device.HasGPUFencePassed(deviceFence))
        {
            node->generation.fetch_add(1, std::memory_order_acq_rel);
            Release(node);
        }
        else
        {
            Push(m_Pending[other], node);
        }
        node = next;
    }
    m_Current.store(other, std::memory_order_release);
}

GpuFencePool* GetGpuFencePool()
{
    return s_GpuFencePool;
}

void CreateGpuFencePoolIfSupported(GpuFenceDevice& device)
{
    if (s_GpuFencePool == nullptr && GetGraphicsCaps().hasGPUFences)
        s_GpuFencePool = new GpuFencePool(device);
}

namespace
{
// The graphics device's own fence operations as the pool sees them.
class GfxDeviceFences : public GpuFenceDevice
{
public:
    explicit GfxDeviceFences(GfxDevice& device) : m_Device(device) {}
    bool HasGPUFencePassed(void* deviceFence) override { return m_Device.HasGPUFencePassed(deviceFence); }
    void ReleaseGPUFence(void* deviceFence) override { m_Device.ReleaseGPUFence(deviceFence); }

private:
    GfxDevice& m_Device;
};
GfxDeviceFences* s_DeviceFences = nullptr;
} // namespace

void CreateGpuFencePoolIfSupported(GfxDevice& device)
{
    if (s_GpuFencePool != nullptr || !GetGraphicsCaps().hasGPUFences)
        return;
    s_DeviceFences = new GfxDeviceFences(device);
    CreateGpuFencePoolIfSupported(*s_DeviceFences);
}

void DestroyGpuFencePool()
{
    delete s_GpuFencePool;
    s_GpuFencePool = nullptr;
    delete s_DeviceFences;
    s_DeviceFences = nullptr;
}
