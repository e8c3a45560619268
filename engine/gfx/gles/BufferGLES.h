// The OpenGL ES device's buffer: the engine buffer with its CPU copy, the pooled GL buffer that
// uploads fill and, for compute buffers, the bookkeeping that orders shader writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class DataBufferGLES;

// Barrier-counter stamps of a compute buffer's last shader writes, and where its hidden counter
// lives while a draw or dispatch uses it.
struct ComputeBindingGLES
{
    uint64_t lastWriteTime = 0;
    int32_t counterBinding = -1;   // atomic-counter binding of the last bind; -1 no counter
    int32_t counterOffset = 0;     // byte offset of the counter in the shared counter scratch
    int32_t randomWriteSlot = -1;  // scratch slot (offset / 4) the counter occupies; -1 none
    uint64_t counterWriteTime = 0;
    TextureID bufferTexture = 0;   // the buffer seen as a texture, made on first such binding
};

struct BufferGLES : GfxBuffer
{
    DataBufferGLES* gpu = nullptr;
    DataBufferGLES* counter = nullptr;             // 4 bytes, for append and counter buffers
    ComputeBindingGLES* computeBinding = nullptr;  // compute buffers only
    uint32_t usage = 0;
    size_t pendingOffset = 0;   // of the write between BeginBufferWrite and EndBufferWrite
    size_t mappedLength = 0;    // of the open write when it goes through a mapping, else 0
    // The CPU copy (the GfxBuffer's data) of a static buffer is freed after a write; one made
    // again for a later write holds only the windows written since, the GL storage the rest.
    bool stagingPartial = false;

    // The GL buffer in the slot, kept when it is large enough and the GPU is done with it, else
    // swapped for one from the pool (zeroed for compute buffers): a write never waits on the GPU.
    DataBufferGLES* EnsureDataBuffer(DataBufferGLES*& slot, size_t size, uint32_t slotUsage);
};
