// Asynchronous read-back on Metal: a GPU copy of a compute-buffer range or a texture region into a
// staging buffer, committed at once; the command buffer's completion handler copies (for textures:
// converts) the bytes into the caller's memory and marks the request finished. Nothing waits for
// the GPU unless the caller asks.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDeviceMetalBase;

// Requests (AsyncReadbackRequest): for kind 0 x is the byte offset and width the byte count; for
// textures z and depth are the first layer and the layer count, and a volume's depth shrinks with
// the level. destinationFormat is a graphics format (0 for buffers).
// Status (GfxAsyncReadbackData): 0x7FFFFFFF not started or failed, 1 in flight, 0 finished.
struct AsyncReadbackDataMetal : GfxAsyncReadbackData
{
};

inline constexpr int32_t kAsyncReadbackFailedMetal = 0x7FFFFFFF;

// Whether a request fits its resource (size in pixels or bytes, layers, levels).
bool ValidateAsyncReadbackRequestMetal(const AsyncReadbackRequest& request, uint64_t width, uint64_t height, uint64_t layers, uint64_t mips);
void RequestAsyncReadbackMetal(AsyncReadbackDataMetal& data, const AsyncReadbackRequest& request, GfxDeviceMetalBase& device);
// With bit 0 of the flags: yields until an in-flight request has finished.
void WaitAsyncReadbackMetal(const GfxAsyncReadbackData& data, uint32_t flags);
int32_t ReadAsyncReadbackStatusMetal(const GfxAsyncReadbackData& data);
