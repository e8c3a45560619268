#include "engine/render/batching/RenderingCommandBuffer.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/shaders/ShaderPropertySheet.h"

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(MemLabelId label)
{
    return REDER_NEW(RenderingCommandBuffer, label)(label);
}

RenderingCommandBuffer* RenderingCommandBuffer::Copy() const
{
    RenderingCommandBuffer* copy = Create(m_Label);
    copy->m_Stream = m_Stream;
    copy->propertyBlocks = propertyBlocks;
    for (ShaderPropertySheet* block : copy->propertyBlocks)
        if (block != nullptr)
            block->AddRef();
    copy->renderers = renderers;
    copy->textures = textures;
    copy->materials = materials;
    copy->renderTargets = renderTargets;
    copy->queries = queries;
    for (GpuQueryRecord* query : copy->queries)
        RetainGpuQueryRecord(query);
    copy->stateWord = stateWord;
    copy->name = name;
    copy->flags = flags;
    return copy;
}

void RenderingCommandBuffer::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = m_Label;
    REDER_DELETE(this, label);
}

void RenderingCommandBuffer::Clear()
{
    m_Stream.clear();
    renderers.clear();
    for (ShaderPropertySheet* block : propertyBlocks)
        if (block != nullptr)
            block->Release();
    propertyBlocks.clear();
    textures.clear();
    materials.clear();
    renderTargets.clear();
    // The last reference frees the native query on the main device; none is left at shut-down.
    if (GfxDevice* device = GetGfxDevice())
        for (GpuQueryRecord* query : queries)
            ReleaseGpuQueryRecord(query, *device);
    queries.clear();
    stateWord = 1;
}

void RenderingCommandBuffer::AppendKind(uint32_t kind, bool holdsPointers)
{
    while (m_Stream.size() % 4 != 0)
        m_Stream.push_back(0);
    AppendBytes(&kind, sizeof(kind));
    if (holdsPointers)
        while (m_Stream.size() % 8 != 0)
            m_Stream.push_back(0);
}

void RenderingCommandBuffer::AppendBytes(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        m_Stream.push_back(bytes[i]);
}

CommandBufferEventLists::CommandBufferEventLists(int eventCount) : m_Buffers(size_t(eventCount)), m_Masks(size_t(eventCount))
{
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    for (int event = 0; event < GetEventCount(); ++event)
        ReleaseEvent(event);
}

void CommandBufferEventLists::Add(int event, RenderingCommandBuffer* buffer, int32_t mask)
{
    buffer->AddRef();
    m_Buffers[size_t(event)].push_back(buffer);
    m_Masks[size_t(event)].push_back(mask);
}

void CommandBufferEventLists::ReleaseEvent(int event)
{
    for (RenderingCommandBuffer* buffer : m_Buffers[size_t(event)])
        buffer->Release();
    m_Buffers[size_t(event)].clear();
    m_Masks[size_t(event)].clear();
}

void CommandBufferEventLists::CopyFrom(const CommandBufferEventLists& other)
{
    for (int event = 0; event < GetEventCount(); ++event)
        ReleaseEvent(event);
    m_Buffers.resize(other.m_Buffers.size());
    m_Masks.resize(other.m_Masks.size());
    for (int event = 0; event < other.GetEventCount(); ++event)
    {
        for (size_t i = 0; i < other.m_Buffers[size_t(event)].size(); ++i)
        {
            RenderingCommandBuffer* copy = other.m_Buffers[size_t(event)][i]->Copy();
            m_Buffers[size_t(event)].push_back(copy);
            m_Masks[size_t(event)].push_back(other.m_Masks[size_t(event)][i]);
        }
    }
}

int CommandBufferEventLists::GetBufferCount() const
{
    int count = 0;
    for (const auto& buffers : m_Buffers)
        count += int(buffers.size());
    return count;
}

bool CommandBufferEventLists::HasFlaggedBuffer() const
{
    for (const auto& buffers : m_Buffers)
        for (const RenderingCommandBuffer* buffer : buffers)
            if (buffer->flags & 1)
                return true;
    return false;
}
