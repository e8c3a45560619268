#include "engine/gfx/GpuBufferPool.h"
#include <algorithm>
#include <vector>
#include "engine/gfx/GfxDevice.h"

namespace
{
struct PooledBuffer
{
    GfxDevice* device;
    GfxBuffer* buffer;
    uint32_t releasedAt;
};
// Main thread only, as the transient buffers that use it.
std::vector<PooledBuffer> s_FreeBuffers;
uint32_t s_Collections = 0;
// A free buffer no frame took for this many collections goes back to the device.
constexpr uint32_t kMaxUnusedCollections = 15;
} // namespace

GfxBuffer* GpuBufferPool::Get(GfxDevice& device, uint32_t size, uint32_t target)
{
    auto it = std::find_if(s_FreeBuffers.begin(), s_FreeBuffers.end(), [&](const PooledBuffer& entry) {
        return entry.device == &device && entry.buffer->desc.size == size && entry.buffer->desc.target == target;
    });
    if (it != s_FreeBuffers.end())
    {
        GfxBuffer* buffer = it->buffer;
        s_FreeBuffers.erase(it);
        return buffer;
    }
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.usage = 2;   // streaming
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer != nullptr)
        device.InitBuffer(buffer, nullptr, 0);
    return buffer;
}

void GpuBufferPool::Release(GfxDevice& device, GfxBuffer* buffer)
{
    if (buffer != nullptr)
        s_FreeBuffers.push_back(PooledBuffer{&device, buffer, s_Collections});
}

void GpuBufferPool::Collect(GfxDevice& device)
{
    ++s_Collections;
    for (auto it = s_FreeBuffers.begin(); it != s_FreeBuffers.end();)
    {
        if (it->device != &device || s_Collections - it->releasedAt <= kMaxUnusedCollections)
        {
            ++it;
            continue;
        }
        device.DeleteBuffer(it->buffer);
        it = s_FreeBuffers.erase(it);
    }
}

void GpuBufferPool::Clear(GfxDevice& device)
{
    for (auto it = s_FreeBuffers.begin(); it != s_FreeBuffers.end();)
    {
        if (it->device != &device)
        {
            ++it;
            continue;
        }
        device.DeleteBuffer(it->buffer);
        it = s_FreeBuffers.erase(it);
    }
}
