#include "engine/particles/ParticleDeviceGeometryPool.h"
#include <algorithm>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/particles/ParticleSystemManager.h"

namespace
{
class DeviceBufferSource : public ParticleBufferSource
{
public:
    explicit DeviceBufferSource(GfxDevice& device) : m_Device(device) {}

    void* Create(ParticleBufferKind kind, uint32_t bytes) override
    {
        GfxBufferDesc desc;
        desc.size = bytes;
        desc.target = kind == kParticleIndexBuffer ? kGfxBufferTargetIndex : kGfxBufferTargetVertex;
        desc.stride = kind == kParticleIndexBuffer ? 2 : 0;
        desc.usage = 1;
        GfxBuffer* buffer = m_Device.CreateBuffer(desc);
        if (buffer != nullptr)
            m_Device.InitBuffer(buffer, nullptr, 0);
        return buffer;
    }
    uint32_t GetSize(void* buffer) const override { return buffer != nullptr ? static_cast<GfxBuffer*>(buffer)->desc.size : 0; }
    uint8_t* BeginWrite(void* buffer) override
    {
        return buffer != nullptr ? static_cast<uint8_t*>(m_Device.BeginBufferWrite(static_cast<GfxBuffer*>(buffer), 0, GetSize(buffer))) : nullptr;
    }
    void EndWrite(void* buffer) override
    {
        if (buffer != nullptr)
            m_Device.EndBufferWrite(static_cast<GfxBuffer*>(buffer), GetSize(buffer));
    }
    void Delete(void* buffer) override
    {
        if (buffer != nullptr)
            m_Device.DeleteBuffer(static_cast<GfxBuffer*>(buffer));
    }
    void RunDeviceFrame(ParticleGeometryBufferPool& pool) override;

private:
    GfxDevice& m_Device;
};

struct DevicePool
{
    explicit DevicePool(GfxDevice& device)
        : serial(device.GetSerial()), realSerial(GetRealGfxDevice() != nullptr ? GetRealGfxDevice()->GetSerial() : device.GetSerial()),
          source(device), pool(source)
    {
    }
    uint64_t serial;
    // A threaded device runs the device half of its frame hooks with the device behind it.
    uint64_t realSerial;
    DeviceBufferSource source;
    ParticleGeometryBufferPool pool;
};

DevicePool* s_Pool = nullptr;
std::vector<uint64_t> s_HookedDevices;

void OnDeviceFrame(GfxDevice* device, int phase)
{
    const uint64_t serial = device->GetSerial();
    if (s_Pool == nullptr || (serial != s_Pool->serial && !(phase == 1 && serial == s_Pool->realSerial)))
        return;
    // The frame's geometry jobs may still write into the buffers about to be ended or replaced.
    if (phase == 1)
        ParticleSystemSyncScheduledGeometryJobs();
    s_Pool->pool.OnDeviceFrame(phase == 1);
}

void RunReleaseFrame(GfxDevice* device, bool onDeviceThread)
{
    if (onDeviceThread)
        OnDeviceFrame(device, 1);
}

void DeviceBufferSource::RunDeviceFrame(ParticleGeometryBufferPool&)
{
    m_Device.RunOnDeviceThread(&RunReleaseFrame);
    m_Device.WaitOnCPUFence(m_Device.InsertCPUFence());
}

// Only the null device is known to write straight into a buffer's memory; the others close a
// write with work of their own (uploads, blits), which a buffer kept mapped would skip.
bool KeepsBuffersMapped(const GfxDevice& device)
{
    return device.GetRenderer() == kGfxRendererNull;
}
} // namespace

ParticleGeometryBufferPool* GetParticleGeometryPool(GfxDevice& device)
{
    if (!KeepsBuffersMapped(device))
        return nullptr;
    if (s_Pool != nullptr && s_Pool->serial != device.GetSerial())
    {
        // Another device now draws; the old one keeps (and frees) what it made.
        s_Pool->pool.Abandon();
        REDER_DELETE(s_Pool, kMemParticles);
        s_Pool = nullptr;
    }
    if (s_Pool == nullptr)
    {
        s_Pool = REDER_NEW(DevicePool, kMemParticles)(device);
        // Once: the buffers go back before the device is destroyed.
        CallbackArray<>& cleanup = GetGlobalCallbacks().graphicsShutdown;
        if (!cleanup.IsRegistered(&ReleaseParticleGeometryPool))
            cleanup.RegisterCallback(&ReleaseParticleGeometryPool);
    }
    if (std::find(s_HookedDevices.begin(), s_HookedDevices.end(), device.GetSerial()) == s_HookedDevices.end())
    {
        device.RegisterFrameCallback(&OnDeviceFrame);
        s_HookedDevices.push_back(device.GetSerial());
    }
    return &s_Pool->pool;
}

void ReleaseParticleGeometryPool()
{
    if (s_Pool == nullptr)
        return;
    // Only a device still in place can take its buffers back; a gone one freed them.
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && device->GetSerial() == s_Pool->serial)
        s_Pool->pool.Release();
    else
        s_Pool->pool.Abandon();
    REDER_DELETE(s_Pool, kMemParticles);
    s_Pool = nullptr;
}
