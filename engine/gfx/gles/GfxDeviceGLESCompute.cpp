// Compute buffers of the OpenGL ES device: their records by buffer ID, CPU reads and writes
// ordered after shader writes by memory barriers, hidden counters kept in a shared atomic-counter
// scratch while bound, storage-buffer random-write targets, and draws whose counts come from
// buffers.
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/shaders/GpuProgramParameters.h"

namespace
{
constexpr int kComputeBarrierCommand = 5;
constexpr int kComputeBarrierBufferUpdate = 8;
constexpr int kComputeBarrierAtomicCounter = 11;
constexpr int kComputeBarrierShaderStorage = 12;
constexpr uint32_t kComputeCounterScratchBytes = 1024;

bool ComputeRangeValidGLES(const GfxBuffer& buffer, size_t size, size_t offset, const char* operation)
{
    if (offset <= buffer.desc.size && size <= buffer.desc.size - offset)
        return true;
    ErrorString(FormatString("%s: range %zu+%zu is outside the compute buffer of %llu bytes", operation, offset, size, static_cast<unsigned long long>(buffer.desc.size)).c_str());
    return false;
}
} // namespace

void GfxDeviceGLES::RegisterComputeBuffer(BufferGLES& buffer)
{
    if (buffer.computeBinding != nullptr)
        return;
    buffer.computeBinding = REDER_NEW(ComputeBindingGLES, kMemGfxDevice)();
    if ((buffer.desc.target & kGfxBufferTargetCounterMask) != 0)
        buffer.EnsureDataBuffer(buffer.counter, 4, kDataBufferCompute);
    if (buffer.desc.bufferID != 0)
        computeBuffers[buffer.desc.bufferID] = &buffer;
}

void GfxDeviceGLES::UnregisterComputeBuffer(BufferGLES& buffer)
{
    if (buffer.computeBinding == nullptr)
        return;
    const auto found = computeBuffers.find(buffer.desc.bufferID);
    if (found != computeBuffers.end() && found->second == &buffer)
        computeBuffers.erase(found);
    const int32_t slot = buffer.computeBinding->randomWriteSlot;
    if (slot >= 0 && randomWriteBuffers[slot] == &buffer)
        randomWriteBuffers[slot] = nullptr;
    if (buffer.counter != nullptr)
        buffer.counter->Release();
    buffer.counter = nullptr;
    if (buffer.computeBinding->bufferTexture != 0)
    {
        DeleteTextureGLES(m_Api, buffer.computeBinding->bufferTexture);
        FreeTextureID(buffer.computeBinding->bufferTexture);
    }
    REDER_DELETE(buffer.computeBinding, kMemGfxDevice);
    buffer.computeBinding = nullptr;
}

BufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    const auto found = computeBuffers.find(id);
    return found != computeBuffers.end() ? found->second : nullptr;
}

DataBufferGLES& GfxDeviceGLES::ComputeStorage(BufferGLES& buffer)
{
    // GL orders buffer writes after queued reads, so compute data is written in place: swapping
    // storage would lose the bytes outside the written range that shaders produced.
    if (buffer.gpu == nullptr || buffer.gpu->size < buffer.desc.size)
    {
        if (buffer.gpu != nullptr)
            buffer.gpu->Release();
        buffer.gpu = DataBufferPoolGLES::Get().Acquire(buffer.desc.size, buffer.usage, true);
    }
    return *buffer.gpu;
}

void GfxDeviceGLES::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    if (record == nullptr || record->computeBinding == nullptr || data == nullptr)
        return;
    if (size == 0)
        size = record->desc.size - (offset < record->desc.size ? offset : record->desc.size);
    if (!ComputeRangeValidGLES(*record, size, offset, "SetComputeBufferData"))
        return;
    ComputeBindingGLES& binding = *record->computeBinding;
    MemoryBarrierIfNeeded(m_State, binding.lastWriteTime, kComputeBarrierBufferUpdate);
    if (record->data != nullptr)
        std::memcpy(record->data + offset, data, size);
    ComputeStorage(*record).Upload(offset, size, data);
    binding.lastWriteTime = m_State.barrierCounter;
    if (m_State.barrierTimes[kComputeBarrierBufferUpdate] < m_State.barrierCounter)
        m_State.pendingBarriers |= BarrierBitOfKind(kComputeBarrierBufferUpdate);
}

void GfxDeviceGLES::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset)
{
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    if (record == nullptr || record->computeBinding == nullptr || destination == nullptr || size == 0)
        return;
    if (!ComputeRangeValidGLES(*record, size, offset, "GetComputeBufferData"))
        return;
    MemoryBarrierIfNeeded(m_State, record->computeBinding->lastWriteTime, kComputeBarrierBufferUpdate);
    DataBufferGLES& storage = ComputeStorage(*record);
    if (const void* mapped = storage.Map(offset, size, GL_MAP_READ_BIT))
    {
        std::memcpy(destination, mapped, size);
        storage.Unmap();
    }
}

void GfxDeviceGLES::SetComputeBufferCounterValue(GfxBuffer* buffer, int value)
{
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    if (record == nullptr || record->computeBinding == nullptr)
        return;
    const uint32_t word = uint32_t(value);
    if (record->counter != nullptr)
        record->counter->Upload(0, 4, &word);
    // A counter bound to a draw lives in the scratch until another buffer takes its slot.
    const int32_t slot = record->computeBinding->randomWriteSlot;
    if (slot >= 0 && randomWriteBuffers[slot] == record && m_CounterScratch != nullptr)
        m_CounterScratch->Upload(uint64_t(slot) * 4, 4, &word);
}

void GfxDeviceGLES::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset)
{
    BufferGLES* from = static_cast<BufferGLES*>(source);
    BufferGLES* to = static_cast<BufferGLES*>(destination);
    if (from == nullptr || to == nullptr || from->computeBinding == nullptr || to->computeBinding == nullptr)
        return;
    if (from->computeBinding->counterBinding < 0 || m_CounterScratch == nullptr || destinationOffset < 0)
        return;
    if (!ComputeRangeValidGLES(*to, 4, size_t(destinationOffset), "CopyComputeBufferCount"))
        return;
    MemoryBarrierIfNeeded(m_State, from->computeBinding->lastWriteTime, kComputeBarrierBufferUpdate);
    MemoryBarrierIfNeeded(m_State, from->computeBinding->lastWriteTime, kComputeBarrierAtomicCounter);
    MemoryBarrierIfNeeded(m_State, to->computeBinding->lastWriteTime, kComputeBarrierBufferUpdate);
    const int32_t slot = from->computeBinding->randomWriteSlot;
    const bool inScratch = slot >= 0 && randomWriteBuffers[slot] == from;
    if (!inScratch && from->counter == nullptr)
        return;
    DataBufferGLES& target = ComputeStorage(*to);
    if (inScratch)
        target.CopyFrom(*m_CounterScratch, uint64_t(from->computeBinding->counterOffset), uint64_t(destinationOffset), 4);
    else
        target.CopyFrom(*from->counter, 0, uint64_t(destinationOffset), 4);
}

void GfxDeviceGLES::CopyBuffer(GfxBuffer* source, GfxBuffer* destination)
{
    BufferGLES* from = static_cast<BufferGLES*>(source);
    BufferGLES* to = static_cast<BufferGLES*>(destination);
    if (from == nullptr || to == nullptr || from->gpu == nullptr || to->gpu == nullptr || from->desc.size != to->desc.size)
        return;
    if (from->computeBinding != nullptr)
        MemoryBarrierIfNeeded(m_State, from->computeBinding->lastWriteTime, kComputeBarrierBufferUpdate);
    if (to->computeBinding != nullptr)
        MemoryBarrierIfNeeded(m_State, to->computeBinding->lastWriteTime, kComputeBarrierBufferUpdate);
    to->gpu->CopyFrom(*from->gpu, 0, 0, from->desc.size);
    if (from->data != nullptr && to->data != nullptr)
        std::memcpy(to->data, from->data, from->desc.size);
}

void GfxDeviceGLES::BindRandomWriteBuffer(ComputeBufferID id, uint32_t binding, int32_t counterBinding, int32_t counterOffset, bool markRead, bool markWritten)
{
    BufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->computeBinding == nullptr)
        return;
    ComputeBindingGLES& record = *buffer->computeBinding;
    DataBufferGLES& storage = ComputeStorage(*buffer);
    // The top two bits bind the buffer through a texture of its own: sampled or as an image.
    if (binding != 0x7FFFFFFFu && (binding & 0xC0000000u) == 0)
        m_Api.BindShaderStorageBuffer(binding, storage.name);
    else if (binding != 0x7FFFFFFFu)
        BindBufferTexture(*buffer, storage, binding);
    if (markRead)
        storage.MarkUsed();
    if (record.lastWriteTime > m_State.barrierTimes[kComputeBarrierShaderStorage])
        m_State.pendingBarriers |= BarrierBitOfKind(kComputeBarrierShaderStorage);
    if ((buffer->desc.target & kGfxBufferTargetIndirectArgs) != 0 && record.lastWriteTime > m_State.barrierTimes[kComputeBarrierCommand])
        m_State.pendingBarriers |= BarrierBitOfKind(kComputeBarrierCommand);
    if (markWritten)
    {
        record.lastWriteTime = m_State.barrierCounter + 1;
        storage.MarkModified();
    }
    if (counterBinding >= 0 && counterOffset >= 0 && uint32_t(counterOffset) < kComputeCounterScratchBytes)
        BindCounter(*buffer, uint32_t(counterBinding), uint32_t(counterOffset));
}

void GfxDeviceGLES::BindCounter(BufferGLES& buffer, uint32_t counterBinding, uint32_t offset)
{
    if (m_CounterScratch == nullptr)
        m_CounterScratch = DataBufferPoolGLES::Get().Acquire(kComputeCounterScratchBytes, kDataBufferCounterScratch, true);
    ComputeBindingGLES& record = *buffer.computeBinding;
    const int32_t slot = int32_t(offset / 4);
    BufferGLES* owner = randomWriteBuffers[slot];
    if (owner != &buffer)
    {
        // Counts a draw may still be adding to the scratch are waited for before they move.
        const uint64_t ownerWrite = owner != nullptr ? owner->computeBinding->counterWriteTime : 0;
        MemoryBarrierIfNeeded(m_State, std::max(record.counterWriteTime, ownerWrite), kComputeBarrierAtomicCounter);
        // The slot's previous owner keeps its count in its own storage.
        if (owner != nullptr)
        {
            if (owner->counter != nullptr)
                owner->counter->CopyFrom(*m_CounterScratch, uint64_t(slot) * 4, 0, 4);
            owner->computeBinding->randomWriteSlot = -1;
        }
        const int32_t previous = record.randomWriteSlot;
        if (previous >= 0 && randomWriteBuffers[previous] == &buffer)
        {
            m_CounterScratch->CopyFrom(*m_CounterScratch, uint64_t(previous) * 4, uint64_t(slot) * 4, 4);
            randomWriteBuffers[previous] = nullptr;
        }
        else if (buffer.counter != nullptr)
            m_CounterScratch->CopyFrom(*buffer.counter, 0, uint64_t(slot) * 4, 4);
        randomWriteBuffers[slot] = &buffer;
    }
    else if (record.counterWriteTime > m_State.barrierTimes[kComputeBarrierAtomicCounter])
        m_State.pendingBarriers |= BarrierBitOfKind(kComputeBarrierAtomicCounter);
    record.randomWriteSlot = slot;
    record.counterBinding = int32_t(counterBinding);
    record.counterOffset = int32_t(offset);
    record.counterWriteTime = m_State.barrierCounter + 1;
    m_Api.BindAtomicCounterBuffer(counterBinding, m_CounterScratch->name);
}

void GfxDeviceGLES::BindRandomWriteBuffers()
{
    if (m_ProgramParameters == nullptr)
        return;
    for (int32_t slot = 0; slot <= m_State.highestRandomWriteSlot; ++slot)
    {
        const uint32_t handle = m_State.randomWriteBufferHandles[slot];
        if (m_State.randomWriteTextures[slot] != 0 || handle == 0)
            continue;
        // Only a slot the program declares as a storage block is bound, with the block's counter.
        for (const GpuProgramBufferParam& param : m_ProgramParameters->buffers)
            if (param.index == slot && param.name != -1)
            {
                BindRandomWriteBuffer(handle, uint32_t(slot), param.deviceValue0, param.deviceValue1, false, true);
                break;
            }
    }
}

bool GfxDeviceGLES::DrawIndirectGLES(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset)
{
    BufferGLES* args = FindComputeBuffer(argsBuffer);
    if (args == nullptr || argsOffset < 0 || !GetGraphicsCapsGLES().hasDrawIndirect)
        return false;
    // The arguments may have been written by a shader: the draw mask plus the command barrier.
    m_State.barrierMask = kDrawBarrierMaskGLES | BarrierBitOfKind(kComputeBarrierCommand);
    if (args->computeBinding->lastWriteTime > m_State.barrierTimes[kComputeBarrierCommand])
        m_State.pendingBarriers |= BarrierBitOfKind(kComputeBarrierCommand);
    BeforeDrawCall();
    const int32_t expected = m_Program != nullptr && m_Program->stagePresent[2] ? m_Program->geometryInputTopology : -1;
    if (expected >= 0 && topology != expected)
        ErrorString("The given primitive topology does not match with the topology expected by the geometry shader");
    DataBufferGLES& storage = ComputeStorage(*args);
    storage.MarkUsed();
    if (indexBuffer != nullptr)
        m_Api.BindElementArrayBuffer(GetBufferNameGLES(indexBuffer));
    // The instance count lives in the argument buffer: the stereo support cannot shift it.
    StereoDrawArgs draw{[&](uint32_t) {
        if (indexBuffer != nullptr)
            m_Api.DrawElementsIndirect(topology, storage.name, uintptr_t(argsOffset), indexBuffer->desc.stride == 4 ? 4 : 2);
        else
            m_Api.DrawArraysIndirect(topology, storage.name, uintptr_t(argsOffset));
    }};
    GetSinglePassStereoState().Draw(&draw);
    if (indexBuffer != nullptr)
        MarkBufferUsedGLES(indexBuffer);
    m_ConstantBuffers.MarkUsed();
    return true;
}

void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration,
                                        int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    if (declaration == nullptr || FindComputeBuffer(argsBuffer) == nullptr)
        return;
    BindDrawAttributes(vertexBuffers, nullptr, bufferCount, *declaration);
    if (DrawIndirectGLES(topology, indexBuffer, argsBuffer, argsOffset))
        ++m_Stats.drawCalls;
    for (int i = 0; i < bufferCount; ++i)
        MarkBufferUsedGLES(vertexBuffers[i]);
    AfterDrawCall();
}

// Procedural draws count in their entry points (engine/render/loops/ProceduralDraws), not here.
void GfxDeviceGLES::DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    if (DrawIndirectGLES(topology, nullptr, argsBuffer, argsOffset))
        AfterDrawCall();
}

void GfxDeviceGLES::DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset)
{
    if (indexBuffer != nullptr && DrawIndirectGLES(topology, indexBuffer, argsBuffer, argsOffset))
    {
        ++m_Stats.drawCalls;
        AfterDrawCall();
    }
}

void GfxDeviceGLES::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0)
        return;
    BeforeDrawCall();
    const uint32_t instances = uint32_t(instanceCount > 0 ? instanceCount : 1);
    StereoDrawArgs draw{[&](uint32_t instanceShift) { m_Api.DrawArrays(topology, 0, vertexCount, int(instances << instanceShift)); }};
    GetSinglePassStereoState().Draw(&draw);
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}

void GfxDeviceGLES::DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    if (indexBuffer == nullptr || indexCount <= 0 || firstIndex < 0)
        return;
    BeforeDrawCall();
    const int indexSize = indexBuffer->desc.stride == 4 ? 4 : 2;
    const uint32_t instances = uint32_t(instanceCount > 0 ? instanceCount : 1);
    m_Api.BindElementArrayBuffer(GetBufferNameGLES(indexBuffer));
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        m_Api.DrawElements(topology, uint32_t(firstIndex) * uint32_t(indexSize), indexCount, 0, int(instances << instanceShift), indexSize);
    }};
    GetSinglePassStereoState().Draw(&draw);
    MarkBufferUsedGLES(indexBuffer);
    m_ConstantBuffers.MarkUsed();
    AfterDrawCall();
}
