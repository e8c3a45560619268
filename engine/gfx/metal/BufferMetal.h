// The Metal back end's buffer: its bytes are a slice of a scratch buffer of its own, and a write
// while the GPU may still read a ring-buffered buffer moves it to a fresh slice instead of waiting.
// Compute buffers keep a hidden 4-byte counter in front of their data.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/string/CoreString.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/gfx/metal/MetalScratchBuffer.h"

struct BufferMetal : GfxBuffer
{
    ScratchAllocation allocation;
    std::unique_ptr<MetalScratchBuffer> scratch;   // null for dynamic chunk buffers
    int64_t writeOffset = -1;
    int64_t writeSize = -1;
    bool movedDuringWrite = false;
    core::string name;
    bool ringBuffered = false;
    bool ownsStorage = true;
    uint64_t dataOffset = 0;   // 4 for compute buffers: the counter comes first
    MetalRef<MTLCommandBuffer> pendingWrite;
    MetalRef<MTLCommandBuffer> pendingCounterWrite;
    bool gpuWritten = false;
    bool hasCounter = false;

    // The CPU address of the slice (counter included); null without one or for private memory.
    uint8_t* Contents() const { return allocation.chunkContents != nullptr ? allocation.chunkContents + allocation.offset : nullptr; }
    bool IsWriteOpen() const { return writeOffset != -1 || writeSize != -1; }
    // The GPU may still read the slice, or a write is open.
    bool IsInUse(const MetalFrameClock& clock) const
    {
        return !(allocation.frame < clock.completedFrame->load(std::memory_order_acquire)) || IsWriteOpen();
    }
};
