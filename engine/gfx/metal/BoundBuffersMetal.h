// The buffers bound to the compute (0), vertex (1) and fragment (2) stages: 31 buffer and offset
// bindings each, with dirty ranges so that a draw sends all changes of a stage in one call (the
// range form), and a lone offset change uses Metal's offset-only call where the device has it.
#pragma once
#include <cstdint>
#include "engine/gfx/metal/MetalApi.h"

class MetalCommandContext;

class BoundBuffersMetal
{
public:
    static constexpr int kStages = 3;
    static constexpr int kSlots = 31;

    // An index outside 0..30 is reported and ignored; stages above 2 are ignored.
    void SetStageBuffer(MetalCommandContext& context, int stage, int index, MTLBuffer* buffer, uint64_t offset, bool flushNow);
    // Sends the pending (or, with useAccumulated, every changed) bindings of the stages.
    void Flush(MetalCommandContext& context, bool useAccumulated, int firstStage, int lastStage);
    // State invalidation: the ranges start over.
    void Invalidate();

private:
    struct DirtyRange
    {
        int first = -1, last = 0;   // accumulated
        int lo = -1, hi = 0;        // pending until the next flush
        void Add(int index);
        void ResetPending() { lo = -1, hi = 0; }
    };

    MetalRef<MTLBuffer> m_Buffers[kStages][kSlots];
    uint64_t m_Offsets[kStages][kSlots] = {};
    DirtyRange m_BufferRanges[kStages];
    DirtyRange m_OffsetRanges[kStages];
};
