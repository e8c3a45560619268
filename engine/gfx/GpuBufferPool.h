// Device buffers kept for reuse: transient geometry on devices without scratch memory takes a free
// buffer of its size and kind from here and gives it back at the frame end.
#pragma once
#include <cstdint>

class GfxDevice;
struct GfxBuffer;

class GpuBufferPool
{
public:
    // A free pooled buffer of exactly that size and target, or a new one (created, then
    // initialised without data); null when the device makes none.
    static GfxBuffer* Get(GfxDevice& device, uint32_t size, uint32_t target);
    static void Release(GfxDevice& device, GfxBuffer* buffer);
    // Once per frame: deletes the device's free buffers unused for more than 15 collections.
    static void Collect(GfxDevice& device);
    // Deletes the device's free buffers.
    static void Clear(GfxDevice& device);
};
