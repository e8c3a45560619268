// Draws of the Metal device: program binding, the per-draw state and pipeline, vertex streams and
// the encoded draws with their statistics.
#include <algorithm>
#include <cstring>
#include <iterator>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/ProgramParametersMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
GpuProgramMetal* AsGpuProgramMetal(GpuProgram* program)
{
    return program != nullptr && program->backEndValue == kGpuProgramBackEndMetal ? static_cast<GpuProgramMetal*>(program) : nullptr;
}
} // namespace

MTLPrimitiveType MetalPrimitiveType(int32_t topology)
{
    // Quads arrive as triangles.
    static constexpr MTLPrimitiveType kTypes[6] = {MTLPrimitiveTypeTriangle, MTLPrimitiveTypeTriangleStrip, MTLPrimitiveTypeTriangle,
                                                   MTLPrimitiveTypeLine,     MTLPrimitiveTypeLineStrip,     MTLPrimitiveTypePoint};
    return topology >= 0 && topology < 6 ? kTypes[topology] : MTLPrimitiveTypeTriangle;
}

uint64_t MetalPrimitiveCount(int32_t topology, uint64_t count)
{
    switch (topology)
    {
    case 0: return count / 3;
    case 1: return count < 2 ? 0 : count - 2;
    case 2: return count / 2 / 2 * 2;
    case 3: return count / 2;
    case 4: return count == 0 ? 0 : count - 1;
    case 5: return count;
    default: return 0;
    }
}

VertexDeclaration* GfxDeviceMetalBase::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations.GetVertexDeclaration(channels);
}

bool GfxDeviceMetalBase::IsShaderActive(int stage)
{
    if (stage == 4 || stage == 5)
        return m_VertexProgram != nullptr && m_VertexProgram->patchType != 0;
    if (stage == 1)
        return m_VertexProgram != nullptr;
    if (stage == 2)
        return m_FragmentProgram != nullptr;
    return stage == 3 && m_FurtherStagePrograms[3] != nullptr;
}

void GfxDeviceMetalBase::SetShadersThreadable(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer)
{
    EnsureRenderPassOpen();
    ApplyShaderPrograms(programs, parameters, paramsBuffer);
}

void GfxDeviceMetalBase::ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters, const uint8_t* paramsBuffer)
{
    m_VertexProgram = AsGpuProgramMetal(programs != nullptr ? programs[1] : nullptr);
    m_FragmentProgram = AsGpuProgramMetal(programs != nullptr ? programs[2] : nullptr);
    const GpuProgramMetal* stagePrograms[3] = {nullptr, m_VertexProgram, m_FragmentProgram};
    for (int stage = 1; stage <= 2; ++stage)
    {
        const GpuProgramMetal* program = stagePrograms[stage];
        const GpuProgramParameters* given = parameters != nullptr ? parameters[stage] : nullptr;
        m_StageParameters[stage] = program == nullptr ? nullptr : given != nullptr ? given : program->parameters;
    }
    DeclareStageConstantBuffers();
    for (int stage = 3; stage <= 5; ++stage)
    {
        const GpuProgramMetal* program = AsGpuProgramMetal(programs != nullptr ? programs[stage] : nullptr);
        const GpuProgramParameters* given = parameters != nullptr ? parameters[stage] : nullptr;
        m_FurtherStagePrograms[stage] = program;
        m_StageParameters[stage] = program == nullptr ? nullptr : given != nullptr ? given : program->parameters;
    }
    for (int stage = 1; stage <= 2; ++stage)
    {
        uint32_t size;
        const uint8_t* values = FindStageValues(paramsBuffer, stage, &size);
        if (values != nullptr && m_StageParameters[stage] != nullptr)
            ApplyProgramParameters(stage, *m_StageParameters[stage], values, values + size);
    }
    RebuildBuiltinMatrixBindings();
}

void GfxDeviceMetalBase::DeclareStageConstantBuffers()
{
    m_Constants->ClearBindings();
    for (int stage = 1; stage <= 2; ++stage)
    {
        if (m_StageParameters[stage] == nullptr)
            continue;
        for (const GpuProgramConstantBuffer& buffer : m_StageParameters[stage]->constantBuffers)
            m_Constants->DeclareBinding(ConstantBufferKeyMetal(buffer), uint32_t(buffer.size), buffer.usage == 1, stage, buffer.bindIndex);
    }
}

void GfxDeviceMetalBase::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    // An empty sheet changes nothing: it must not open a pass.
    if (properties.GetPropertyCount() == 0)
        return;
    EnsureRenderPassOpen();
    for (int stage = 1; stage <= 2; ++stage)
    {
        if (m_StageParameters[stage] == nullptr)
            continue;
        m_PropertyValues.clear();
        PrepareShaderValuesFromSheet(*m_StageParameters[stage], properties, m_PropertyValues);
        ApplyProgramParameters(stage, *m_StageParameters[stage], m_PropertyValues.data(), m_PropertyValues.data() + m_PropertyValues.size());
    }
}

void GfxDeviceMetalBase::SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;
    const int binding = m_Constants->FindBinding(uint64_t(reinterpret_cast<uintptr_t>(handle.object)));
    if (binding >= 0)
        m_Constants->Write(binding, 0, data, uint32_t(size));
}

void GfxDeviceMetalBase::ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int)
{
    for (int i = 0; i < count; ++i)
    {
        const uint64_t newKey = uint64_t(reinterpret_cast<uintptr_t>(newHandles[i].object));
        m_Constants->SetBindingSize(uint64_t(reinterpret_cast<uintptr_t>(oldHandles[i].object)), uint32_t(newKey >> 32));
    }
}

void GfxDeviceMetalBase::ApplyProgramParameters(int stage, const GpuProgramParameters& parameters, const uint8_t* block, const uint8_t* end)
{
    // Loose values have no constant buffer on Metal: their run is only skipped.
    const uint8_t* position = WriteValueRecords(*m_Constants, -1, parameters.values, block, end);
    for (const GpuProgramConstantBuffer& buffer : parameters.constantBuffers)
        position = WriteValueRecords(*m_Constants, m_Constants->FindBinding(ConstantBufferKeyMetal(buffer)), buffer.values, position, end);
    if (position == nullptr)
    {
        ErrorString("Metal: shader parameter values do not match the program's parameters");
        return;
    }
    position = ReadTextureBindings(position, end, *this, stage);
    position = BindBufferParameters(stage, parameters, position, end);
    // The trailing sampler section, when the block has one, must end inside the block.
    if (position != nullptr && position < end && ReadSamplerBindings(position, end, *this, stage) == nullptr)
        ErrorString("Metal: shader parameter samplers run past the end of the values");
}

const uint8_t* GfxDeviceMetalBase::BindBufferParameters(int stage, const GpuProgramParameters& parameters, const uint8_t* position, const uint8_t* end)
{
    while (position != nullptr && end - position >= 4)
    {
        int32_t index;
        std::memcpy(&index, position, 4);
        position += 4;
        if (index == -1 || end - position < 4)
            break;
        ComputeBufferID id;
        std::memcpy(&id, position, 4);
        position += 4;
        if (id != 0 && index >= 0 && size_t(index) < parameters.buffers.size())
            BindRandomWriteBuffer(id, parameters.buffers[size_t(index)].index, stage, false);
    }
    return position;
}

void GfxDeviceMetalBase::RebuildBuiltinMatrixBindings()
{
    for (int group = 0; group < 6; ++group)
    {
        BuiltinMatrixBindingMetal& entry = m_Context.builtinMatrices[group];
        entry = BuiltinMatrixBindingMetal();
        for (int stage = 1; stage <= 5; ++stage)
        {
            if (m_StageParameters[stage] == nullptr)
                continue;
            const GpuProgramPerDrawMatrix& matrix = m_StageParameters[stage]->perDrawMatrices[group];
            entry.entries[stage - 1] = &matrix;
            if (matrix.index < 0)
                continue;
            entry.stageMask |= uint8_t(1u << (stage - 1));
            entry.bindings[stage - 1] = m_Constants->FindBinding(uint64_t(matrix.bufferKey));
        }
    }
}

void GfxDeviceMetalBase::WriteBuiltinMatrix(int group, const Matrix4x4f& matrix)
{
    const BuiltinMatrixBindingMetal& entry = m_Context.builtinMatrices[group];
    for (int stage = 0; stage < 5; ++stage)
    {
        if (entry.stageMask & (1u << stage))
            m_Constants->Write(entry.bindings[stage], uint32_t(entry.entries[stage]->index), matrix.m_Data, 64);
    }
}

void GfxDeviceMetalBase::WriteBuiltinMatrices()
{
    if (m_WorldViewDirty)
    {
        m_WorldViewMatrix = GetViewMatrix() * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    const BuiltinMatrixBindingMetal* groups = m_Context.builtinMatrices;
    WriteBuiltinMatrix(0, m_WorldMatrix);
    Matrix4x4f inverse;
    if (groups[1].stageMask != 0)
    {
        if (!Matrix4x4f::InvertAffine(m_WorldMatrix, inverse))
            std::fill(std::begin(inverse.m_Data), std::end(inverse.m_Data), 0.0f);
        WriteBuiltinMatrix(1, inverse);
    }
    if (m_MatrixChangeFlags == 0)
        return;
    if (m_MatrixChangeFlags & 1)
    {
        WriteBuiltinMatrix(2, GetViewMatrix());
        if (groups[3].stageMask != 0)
        {
            if (!Matrix4x4f::InvertAffine(GetViewMatrix(), inverse))
                std::fill(std::begin(inverse.m_Data), std::end(inverse.m_Data), 0.0f);
            WriteBuiltinMatrix(3, inverse);
        }
    }
    if (m_MatrixChangeFlags & 2)
        WriteBuiltinMatrix(4, GetProjectionMatrix());
    if (groups[5].stageMask != 0)
        WriteBuiltinMatrix(5, GetProjectionMatrix() * GetViewMatrix());
    m_MatrixChangeFlags = 0;
}

void GfxDeviceMetalBase::DestroyGpuProgram(GpuProgram* program)
{
    for (int stage = 3; stage <= 5; ++stage)
    {
        if (program == nullptr || m_FurtherStagePrograms[stage] != program)
            continue;
        m_FurtherStagePrograms[stage] = nullptr;
        m_StageParameters[stage] = nullptr;
        RebuildBuiltinMatrixBindings();
    }
    if (program != nullptr && (program == m_VertexProgram || program == m_FragmentProgram))
    {
        m_VertexProgram = m_VertexProgram == program ? nullptr : m_VertexProgram;
        m_FragmentProgram = m_FragmentProgram == program ? nullptr : m_FragmentProgram;
        m_CurrentPipeline = nullptr;
        // The matrix table may point into the program's own parameters.
        m_StageParameters[1] = m_VertexProgram != nullptr ? m_StageParameters[1] : nullptr;
        m_StageParameters[2] = m_FragmentProgram != nullptr ? m_StageParameters[2] : nullptr;
        RebuildBuiltinMatrixBindings();
    }
    delete program;
}

AttachmentDescMetal GfxDeviceMetalBase::GetAttachmentDesc(int index) const
{
    return index >= 0 && size_t(index) < m_AttachmentDescs.size() ? m_AttachmentDescs[size_t(index)] : AttachmentDescMetal{};
}

bool GfxDeviceMetalBase::PrepareDrawState(const VertexDeclaration* declaration, const int* strides, int streamCount, bool callBeforeDraw,
                                      metal::PipeKey& key)
{
    key = metal::MakePipeKey();
    key.vertexProgram = m_VertexProgram;
    key.fragmentProgram = m_FragmentProgram;
    key.vertexDeclaration = declaration;
    key.blendState = m_BlendState;
    key.inputRemap = m_SubpassInputRemap;
    key.outputRemap = m_SubpassOutputRemap;
    key.attachmentSetIndex = uint16_t(m_AttachmentSetIndex < 0 ? 0 : m_AttachmentSetIndex);
    const GpuProgramParameters* parameters = m_VertexProgram != nullptr ? m_VertexProgram->parameters : nullptr;
    key.firstVertexBufferIndex = uint16_t(parameters != nullptr ? parameters->constantBuffers.size() + parameters->buffers.size() : 0);
    key.tessellation = m_VertexProgram != nullptr && m_VertexProgram->patchType != 0 ? 1 : 0;
    for (int i = 0; i < 4; ++i)
        key.strides[i] = i < streamCount && strides != nullptr ? uint8_t(strides[i] & 0xFF) : 255;
    if (m_VertexProgram == nullptr || m_FragmentProgram == nullptr)
        return false;
    if (callBeforeDraw)
        BeforeDrawCall();
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    MTLRenderPipelineState* state = GetRenderPipelineState(key, GetAttachmentDesc(key.attachmentSetIndex));
    if (state == nullptr || encoder == nullptr)
        return false;
    if (state != m_CurrentPipeline || encoder != m_PipelineEncoder)
    {
        m_CurrentPipeline = state;
        m_PipelineEncoder = encoder;
        encoder->setRenderPipelineState(state);
    }
    ApplyDepthStencilAndRasterState();
    return true;
}

ConstantBufferStateMetal::StageBinder GfxDeviceMetalBase::StageBinderMetal()
{
    return [this](int stage, int32_t index, MTLBuffer* buffer, uint64_t offset) {
        m_BoundBuffers.SetStageBuffer(m_Context, stage, index, buffer, offset, false);
    };
}

void GfxDeviceMetalBase::BindConstantsAndFlush()
{
    m_Constants->BindAll(StageBinderMetal());
    m_BoundBuffers.Flush(m_Context, false, 1, 2);
}

void GfxDeviceMetalBase::CountProceduralDraw(int topology, uint64_t elements, uint64_t instances)
{
    DeviceFrameStats& stats = GetFrameStats();
    const uint64_t primitives = instances * MetalPrimitiveCount(topology, elements);
    ++stats.drawCalls;
    ++stats.drawSubmissions;
    stats.drawnPrimitives += primitives;
    stats.submittedPrimitives += primitives;
    stats.drawnVertices += instances * elements;
}

void GfxDeviceMetalBase::WriteDrawCallInfo(uint32_t instanceOffset, uint32_t instanceCount)
{
    const int binding = m_Constants->GetDrawCallInfoBinding();
    if (binding >= 0)
    {
        const uint32_t info[4] = {instanceOffset, instanceCount > 0 ? instanceCount : 1, 0, 0};
        m_Constants->Write(binding, 0, info, sizeof(info));
    }
    m_Constants->FlushSpecialConstantBuffers(StageBinderMetal());
}

void GfxDeviceMetalBase::EncodeDrawRanges(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams,
                                      const int* strides, int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift)
{
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr)
        return;
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    // An index buffer without storage (its allocation failed) cannot be drawn: its vertices as a
    // plain list, or as patches, would be the wrong geometry.
    if (indices != nullptr && !indices->allocation.buffer)
        return;
    if (key.tessellation != 0)
        return DrawPrimitives(key, indexBuffer, indexStride, streams, strides, streamCount, ranges, rangeCount, instanceShift);
    DeviceFrameStats& stats = GetFrameStats();
    const int32_t frame = GetFrameCounter();
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // The range's last two words are its instance count and instance offset.
        WriteDrawCallInfo(range.reserved1, range.reserved0);
        for (int j = 0; j < streamCount; ++j)
        {
            BufferMetal* stream = static_cast<BufferMetal*>(streams[j]);
            if (stream == nullptr)
                continue;
            stream->allocation.frame = frame;
            const uint64_t offset = stream->dataOffset + uint64_t(int64_t(range.baseVertex) * strides[j]) + stream->allocation.offset;
            m_BoundBuffers.SetStageBuffer(m_Context, 1, key.firstVertexBufferIndex + j, stream->allocation.buffer.Get(), offset, false);
        }
        BindConstantsAndFlush();
        // The range's last two words carry the instance count and offset; no count is one instance.
        const uint64_t instances = uint64_t(range.reserved0 != 0 ? range.reserved0 : 1) << instanceShift;
        const MTLPrimitiveType type = MetalPrimitiveType(range.topology);
        uint64_t elements = range.vertexCount;
        if (indices != nullptr)
        {
            indices->allocation.frame = frame;
            elements = range.indexCount;
            encoder->drawIndexedPrimitives(type, range.indexCount, indexStride == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16, indices->allocation.buffer.Get(),
                                           indices->dataOffset + range.firstIndexByte + indices->allocation.offset, instances);
        }
        else
            encoder->drawPrimitives(type, range.firstVertex, range.vertexCount, instances);
        const uint64_t primitives = instances * MetalPrimitiveCount(range.topology, elements);
        ++stats.drawCalls;
        stats.drawnPrimitives += primitives;
        stats.submittedPrimitives += primitives;
        stats.drawnVertices += instances * range.vertexCount;
        if (r == 0)
            ++stats.drawSubmissions;
    }
}

void GfxDeviceMetalBase::DrawPrimitives(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams, const int* strides,
                                        int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift)
{
    EncodeDraw(key, indexBuffer, indexStride, streams, strides, streamCount, ranges, rangeCount, instanceShift);
}

void GfxDeviceMetalBase::DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    // The stereo support issues it once, once per eye, or once for both eyes instanced.
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        metal::PipeKey key;
        if (PrepareDrawState(declaration, strides, bufferCount, true, key))
            EncodeDrawRanges(key, indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, instanceShift);
    }};
    GetSinglePassStereoState().Draw(&draw);
    AfterDrawCall();
}

namespace
{
bool DrawListStageEnabled(uint32_t mask, int stage)
{
    return (mask & (1u << (24 + stage))) != 0;
}

int32_t DrawListStageIndex(uint32_t mask, int stage)
{
    return int32_t((mask >> (4 * stage)) & 0xF);
}
} // namespace

void GfxDeviceMetalBase::ExecuteDrawList(const GfxDrawList& list)
{
    if (list.drawCount <= 0 || list.items == nullptr || list.ranges == nullptr || list.setups == nullptr)
        return;
    SetInvertProjection(GetInvertProjection());
    BeforeDrawCall();
    // Each draw's data at a 64-byte stride; the shaders may read the extra bytes past the last.
    ScratchAllocation region;
    uint32_t stride = 0;
    if (list.perDrawDataSize > 0 && list.perDrawData != nullptr)
    {
        stride = uint32_t(list.perDrawDataSize + 63) & ~63u;
        const uint64_t extra = list.extraBytes > 0 ? (uint64_t(list.extraBytes) + 63) & ~uint64_t(63) : 0;
        const uint64_t bytes = uint64_t(list.drawCount) * stride + extra;
        uint8_t* destination = bytes <= UINT32_MAX ? m_DrawScratch->Allocate(uint32_t(bytes), &region, 64) : nullptr;
        if (destination == nullptr)
        {
            ErrorString("Metal: no scratch memory for the draw list's per-draw data");
            return;
        }
        for (int32_t i = 0; i < list.drawCount; ++i)
            std::memcpy(destination + uint64_t(i) * stride, list.perDrawData + uint64_t(i) * uint32_t(list.perDrawDataSize), size_t(list.perDrawDataSize));
    }
    const GfxTextureBinding* textures = list.textures;
    const DrawBuffersRange* ranges = list.ranges;
    const GfxDrawListSetup* setup = nullptr;
    const GfxDrawListSetup* nextSetup = list.setups;
    bool flip = (list.items[0].flags & kDrawListItemFrontFaceFlip) == 0;   // so the first item sets it
    for (int32_t i = 0; i < list.drawCount; ++i)
    {
        const GfxDrawListItem& item = list.items[i];
        const DrawBuffersRange* itemRanges = ranges;
        ranges += item.rangeCount;
        const bool itemFlip = (item.flags & kDrawListItemFrontFaceFlip) != 0;
        if (itemFlip != flip)
        {
            SetOddNegativeScale(itemFlip);
            flip = itemFlip;
        }
        if (item.sharedTextureCount != 0 && textures != nullptr)
        {
            SetTextures(2, item.sharedTextureCount, textures);
            textures += item.sharedTextureCount;
        }
        if (item.flags & kDrawListItemNextSetup)
            setup = nextSetup++;
        const bool ownConstants = (item.flags & kDrawListItemOwnConstants) != 0;
        metal::PipeKey key;
        if (setup == nullptr || setup->streamCount < 0 || setup->streamCount > 4 ||
            !PrepareDrawState(setup->declaration, setup->strides, setup->streamCount, false, key))
        {
            // Skipped: its extra textures are passed over with its ranges, so the next item reads its own.
            if (ownConstants && textures != nullptr)
                textures += item.extraTextureCounts[0] + item.extraTextureCounts[1];
            continue;
        }
        bool bound = false;
        for (int stage = 1; stage <= 2 && stride != 0; ++stage)
        {
            if (!DrawListStageEnabled(list.perDrawDataMask, stage))
                continue;
            m_Constants->BindDrawListConstants(stage, DrawListStageIndex(list.perDrawDataMask, stage), 2, uint32_t(list.perDrawDataSize), region,
                                               uint32_t(i) * stride);
            bound = true;
        }
        if (ownConstants)
        {
            BufferMetal* second = static_cast<BufferMetal*>(item.secondConstants);
            if (list.secondBufferMask != 0 && second != nullptr && second->allocation.buffer)
            {
                second->allocation.frame = GetFrameCounter();
                ScratchAllocation source;
                source.buffer = second->allocation.buffer;
                source.offset = second->allocation.offset;
                source.size = uint32_t(second->desc.size);
                for (int stage = 1; stage <= 2; ++stage)
                {
                    if (!DrawListStageEnabled(list.secondBufferMask, stage))
                        continue;
                    m_Constants->BindDrawListConstants(stage, DrawListStageIndex(list.secondBufferMask, stage), 3, source.size, source, 0);
                    bound = true;
                }
            }
            for (int stage = 1; stage <= 2 && textures != nullptr; ++stage)
            {
                const int count = item.extraTextureCounts[stage - 1];
                if (count == 0)
                    continue;
                SetTextures(stage, count, textures);
                textures += count;
            }
        }
        if (bound)
            m_Constants->BindAll(StageBinderMetal());
        EncodeDrawRanges(key, setup->indexBuffer, setup->indexStride, setup->streams, setup->strides, setup->streamCount, itemRanges,
                         item.rangeCount);
    }
    AfterDrawCall();
}

void GfxDeviceMetalBase::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    metal::PipeKey key;
    if (!PrepareDrawState(nullptr, nullptr, 0, true, key))
        return;
    if (key.tessellation != 0)
    {
        // Patches of the program's control points, without vertex streams.
        DrawBuffersRange range{};
        range.topology = topology;
        range.vertexCount = vertexCount > 0 ? uint32_t(vertexCount) : 0;
        range.reserved0 = instanceCount > 0 ? uint32_t(instanceCount) : 0;
        DrawPrimitives(key, nullptr, 0, nullptr, nullptr, 0, &range, 1);
        AfterDrawCall();
        return;
    }
    const uint32_t count = instanceCount > 0 ? uint32_t(instanceCount) : 1;
    const uint64_t vertices = vertexCount > 0 ? uint64_t(vertexCount) : 0;
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
        if (encoder == nullptr)
            return;
        WriteDrawCallInfo(0, count);
        BindConstantsAndFlush();
        const uint64_t instances = uint64_t(count) << instanceShift;
        encoder->drawPrimitives(MetalPrimitiveType(topology), 0, vertices, instances);
        CountProceduralDraw(topology, vertices, instances);
    }};
    GetSinglePassStereoState().Draw(&draw);
    AfterDrawCall();
}

bool GfxDeviceMetalBase::PrepareIndirectArguments(BufferMetal& arguments, int argsOffset, bool indexed, uint32_t* words)
{
    const int count = GetGraphicsCaps().metal.hasIndirectDraw ? (indexed ? 5 : 4) : (indexed ? 2 : 3);
    if (argsOffset < 0 || uint64_t(argsOffset) + uint64_t(count) * 4 > arguments.desc.size)
    {
        ErrorString("Metal: indirect draw arguments lie outside the buffer");
        return false;
    }
    arguments.allocation.frame = GetFrameCounter();
    if (GetGraphicsCaps().metal.hasIndirectDraw)
        return true;
    // The CPU reads what a GPU write may still be filling; this comes before the draw's state,
    // since waiting may end the render pass.
    WaitForGPUWrite(arguments, arguments.pendingWrite);
    const uint8_t* contents = arguments.Contents();
    if (contents == nullptr)
        return false;
    std::memcpy(words, contents + arguments.dataOffset + uint64_t(argsOffset), size_t(count) * 4);
    return true;
}

void GfxDeviceMetalBase::EncodeIndirectDrawPerEye(int topology, BufferMetal* indices, BufferMetal& arguments, int argsOffset, const uint32_t* words)
{
    // The instance count lies in the arguments: both stereo modes draw each eye in a pass of its own.
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        EncodeIndirectDraw(topology, indices, arguments, argsOffset, words);
        if (instanceShift == 0)
            return;
        m_StereoImpl.UploadConstantBuffers(1, 1);
        BindConstantsAndFlush();
        EncodeIndirectDraw(topology, indices, arguments, argsOffset, words);
    }};
    GetSinglePassStereoState().Draw(&draw);
}

void GfxDeviceMetalBase::EncodeIndirectDraw(int topology, BufferMetal* indices, BufferMetal& arguments, int argsOffset, const uint32_t* words)
{
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr || (indices != nullptr && !indices->allocation.buffer))
        return;
    const MTLPrimitiveType type = MetalPrimitiveType(topology);
    const MTLIndexType indexType = indices != nullptr && indices->desc.stride == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16;
    if (indices != nullptr)
        indices->allocation.frame = GetFrameCounter();
    if (GetGraphicsCaps().metal.hasIndirectDraw)
    {
        const uint64_t at = arguments.allocation.offset + arguments.dataOffset + uint64_t(argsOffset);
        if (indices != nullptr)
            encoder->drawIndexedPrimitives(type, indexType, indices->allocation.buffer.Get(), indices->allocation.offset + indices->dataOffset,
                                           arguments.allocation.buffer.Get(), at);
        else
            encoder->drawPrimitives(type, arguments.allocation.buffer.Get(), at);
    }
    else if (indices != nullptr)
        encoder->drawIndexedPrimitives(type, words[0], indexType, indices->allocation.buffer.Get(), indices->allocation.offset + indices->dataOffset,
                                       words[1]);
    else
        encoder->drawPrimitives(type, words[2], words[0], words[1]);
}

void GfxDeviceMetalBase::DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration,
                                         int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    BufferMetal* arguments = GetComputeBuffer(argsBuffer);
    uint32_t words[5] = {};
    if (declaration == nullptr || arguments == nullptr || bufferCount < 0 || bufferCount > 4 ||
        !PrepareIndirectArguments(*arguments, argsOffset, indexBuffer != nullptr, words))
        return;
    int strides[4] = {};
    for (int i = 0; i < bufferCount; ++i)
        strides[i] = vertexBuffers[i] != nullptr ? int(vertexBuffers[i]->desc.stride) : 0;
    metal::PipeKey key;
    if (!PrepareDrawState(declaration, strides, bufferCount, true, key))
        return;
    const int32_t frame = GetFrameCounter();
    for (int i = 0; i < bufferCount; ++i)
    {
        BufferMetal* stream = static_cast<BufferMetal*>(vertexBuffers[i]);
        if (stream == nullptr)
            continue;
        stream->allocation.frame = frame;
        m_BoundBuffers.SetStageBuffer(m_Context, 1, key.firstVertexBufferIndex + i, stream->allocation.buffer.Get(),
                                      stream->allocation.offset, false);
    }
    WriteDrawCallInfo(0, 0);
    BindConstantsAndFlush();
    EncodeIndirectDrawPerEye(topology, static_cast<BufferMetal*>(indexBuffer), *arguments, argsOffset, words);
    AfterDrawCall();
}

void GfxDeviceMetalBase::DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    BufferMetal* arguments = GetComputeBuffer(argsBuffer);
    uint32_t words[5] = {};
    metal::PipeKey key;
    if (arguments == nullptr || !PrepareIndirectArguments(*arguments, argsOffset, false, words) || !PrepareDrawState(nullptr, nullptr, 0, true, key))
        return;
    WriteDrawCallInfo(0, 0);
    BindConstantsAndFlush();
    EncodeIndirectDrawPerEye(topology, nullptr, *arguments, argsOffset, words);
    AfterDrawCall();
}

void GfxDeviceMetalBase::DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset)
{
    BufferMetal* arguments = GetComputeBuffer(argsBuffer);
    uint32_t words[5] = {};
    metal::PipeKey key;
    if (indexBuffer == nullptr || arguments == nullptr || !PrepareIndirectArguments(*arguments, argsOffset, true, words) ||
        !PrepareDrawState(nullptr, nullptr, 0, true, key))
        return;
    WriteDrawCallInfo(0, 0);
    BindConstantsAndFlush();
    EncodeIndirectDrawPerEye(topology, static_cast<BufferMetal*>(indexBuffer), *arguments, argsOffset, words);
    AfterDrawCall();
}

void GfxDeviceMetalBase::DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    if (indices == nullptr || !indices->allocation.buffer || indexCount <= 0 || firstIndex < 0)
        return;
    const uint32_t indexSize = indices->desc.stride == 4 ? 4 : 2;
    if ((uint64_t(firstIndex) + uint64_t(indexCount)) * indexSize > indices->desc.size)
    {
        ErrorString("Metal: procedural draw indices lie outside the index buffer");
        return;
    }
    metal::PipeKey key;
    if (!PrepareDrawState(nullptr, nullptr, 0, true, key))
        return;
    if (key.tessellation != 0)
    {
        DrawBuffersRange range{};
        range.topology = topology;
        range.indexCount = uint32_t(indexCount);
        // From the requested first index, not from the buffer's start.
        range.firstIndexByte = uint32_t(firstIndex) * indexSize;
        range.reserved0 = instanceCount > 0 ? uint32_t(instanceCount) : 0;
        DrawPrimitives(key, indexBuffer, int(indexSize), nullptr, nullptr, 0, &range, 1);
        AfterDrawCall();
        return;
    }
    const uint32_t count = instanceCount > 0 ? uint32_t(instanceCount) : 1;
    StereoDrawArgs draw{[&](uint32_t instanceShift) {
        MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
        if (encoder == nullptr)
            return;
        WriteDrawCallInfo(0, count);
        BindConstantsAndFlush();
        const uint64_t instances = uint64_t(count) << instanceShift;
        indices->allocation.frame = GetFrameCounter();
        encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), uint64_t(indexCount), indexSize == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16, indices->allocation.buffer.Get(),
                                       indices->allocation.offset + indices->dataOffset + uint64_t(firstIndex) * indexSize, instances);
        CountProceduralDraw(topology, uint64_t(indexCount), instances);
    }};
    GetSinglePassStereoState().Draw(&draw);
    AfterDrawCall();
}
