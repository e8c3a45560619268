#include "engine/gfx/metal/BoundBuffersMetal.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/MetalCommandContext.h"

void BoundBuffersMetal::DirtyRange::Add(int index)
{
    if (lo < 0)
        lo = hi = index;
    else
    {
        lo = index < lo ? index : lo;
        hi = index > hi ? index : hi;
    }
    if (first < 0)
    {
        first = lo;
        last = index;
    }
    else
    {
        first = lo < first ? lo : first;
        last = index > last ? index : last;
    }
}

void BoundBuffersMetal::SetStageBuffer(MetalCommandContext& context, int stage, int index, MTLBuffer* buffer, uint64_t offset, bool flushNow)
{
    if (stage < 0 || stage >= kStages)
        return;
    if (index < 0 || index >= kSlots)
    {
        // Indices come from program data.
        ErrorString(FormatString("Metal: buffer index %d is outside the %d buffer slots", index, kSlots).c_str());
        return;
    }
    if (buffer != m_Buffers[stage][index].Get())
    {
        m_Buffers[stage][index].Reset(buffer);
        m_Offsets[stage][index] = offset;
        m_BufferRanges[stage].Add(index);
        m_OffsetRanges[stage].Add(index);
        if (flushNow)
            Flush(context, false, stage, stage);
    }
    else if (offset != m_Offsets[stage][index])
    {
        m_Offsets[stage][index] = offset;
        m_OffsetRanges[stage].Add(index);
        if (m_BufferRanges[stage].lo < 0 || flushNow)
            Flush(context, false, stage, stage);
    }
}

void BoundBuffersMetal::Flush(MetalCommandContext& context, bool useAccumulated, int firstStage, int lastStage)
{
    for (int stage = firstStage < 0 ? 0 : firstStage; stage <= lastStage && stage < kStages; ++stage)
    {
        DirtyRange& offsets = m_OffsetRanges[stage];
        const int first = useAccumulated ? offsets.first : offsets.lo;
        const int last = useAccumulated ? offsets.last : offsets.hi;
        if (first < 0)
            continue;
        MTLRenderCommandEncoder* render = stage != 0 ? context.GetRenderEncoder() : nullptr;
        MTLComputeCommandEncoder* compute = nullptr;
        if (stage == 0)
            compute = context.GetComputeEncoder() != nullptr ? context.GetComputeEncoder() : context.GetPrePassComputeEncoder();
        if (render == nullptr && compute == nullptr)
            continue;   // kept pending for the next encoder
        const bool offsetOnly = first == last && !useAccumulated && m_BufferRanges[stage].lo < 0 && GetGraphicsCaps().metal.hasBufferOffsetRebind;
        if (offsetOnly)
        {
            const uint64_t offset = m_Offsets[stage][first];
            if (compute != nullptr)
                compute->setBufferOffset(offset, uint64_t(first));
            else if (stage == 1)
                render->setVertexBufferOffset(offset, uint64_t(first));
            else
                render->setFragmentBufferOffset(offset, uint64_t(first));
        }
        else if (first == last)
        {
            MTLBuffer* buffer = m_Buffers[stage][first].Get();
            const uint64_t offset = m_Offsets[stage][first];
            if (compute != nullptr)
                compute->setBuffer(buffer, offset, uint64_t(first));
            else if (stage == 1)
                render->setVertexBuffer(buffer, offset, uint64_t(first));
            else
                render->setFragmentBuffer(buffer, offset, uint64_t(first));
        }
        else
        {
            MTLBuffer* buffers[kSlots];
            for (int i = first; i <= last; ++i)
                buffers[i - first] = m_Buffers[stage][i].Get();
            const NSRange range{uint64_t(first), uint64_t(last - first + 1)};
            if (compute != nullptr)
                compute->setBuffers(buffers, &m_Offsets[stage][first], range);
            else if (stage == 1)
                render->setVertexBuffers(buffers, &m_Offsets[stage][first], range);
            else
                render->setFragmentBuffers(buffers, &m_Offsets[stage][first], range);
        }
        m_BufferRanges[stage].ResetPending();
        offsets.ResetPending();
    }
}

void BoundBuffersMetal::Invalidate()
{
    // A new encoder starts without bindings: nothing kept may stand for a binding it has.
    for (int stage = 0; stage < kStages; ++stage)
    {
        m_BufferRanges[stage] = DirtyRange();
        m_OffsetRanges[stage] = DirtyRange();
        for (int index = 0; index < kSlots; ++index)
        {
            m_Buffers[stage][index].Reset();
            m_Offsets[stage][index] = 0;
        }
    }
}
