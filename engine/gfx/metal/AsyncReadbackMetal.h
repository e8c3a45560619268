// Asynchronous read-back on Metal: a GPU copy of a compute-buffer range or a texture region into a
// staging buffer, committed at once; the command buffer's completion handler copies (for textures:
// converts) the bytes into the caller's memory and marks the request finished. Nothing waits for
// the GPU unless the caller asks.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDeviceMetalBase;

// What to read: kind 0 a compute buffer (x is the byte offset, width the byte count), kinds 1 to 5
// textures (2 a volume, whose depth shrinks with the level); z and depth are the first layer and
// the layer count. destinationFormat is a graphics format (0 for buffers).
struct AsyncReadbackRequestMetal
{
    uint32_t resourceID = 0;
    void* destination = nullptr;
    uint32_t destinationFormat = 0;
    int32_t kind = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 0;
    int32_t mipLevel = 0;
};

// Status (GfxAsyncReadbackData): 0x7FFFFFFF not started or failed, 1 in flight, 0 finished.
struct AsyncReadbackDataMetal : GfxAsyncReadbackData
{
    AsyncReadbackRequestMetal request;
};

inline constexpr int32_t kAsyncReadbackFailedMetal = 0x7FFFFFFF;

// Whether a request fits its resource (size in pixels or bytes, layers, levels).
bool ValidateAsyncReadbackRequestMetal(const AsyncReadbackRequestMetal& request, uint64_t width, uint64_t height, uint64_t layers, uint64_t mips);
void RequestAsyncReadbackMetal(AsyncReadbackDataMetal& data, const AsyncReadbackRequestMetal& request, GfxDeviceMetalBase& device);
// With bit 0 of the flags: yields until an in-flight request has finished.
void WaitAsyncReadbackMetal(const GfxAsyncReadbackData& data, uint32_t flags);
int32_t ReadAsyncReadbackStatusMetal(const GfxAsyncReadbackData& data);
