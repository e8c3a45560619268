// Tessellated draws: the vertex program's patch kernel computes the tessellation factors (and any
// control-point and patch outputs) on the pre-pass compute encoder, reading the draw's vertex
// streams as stage input; the render encoder then draws the patches.
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalClasses.h"
#include "engine/gfx/metal/MetalFormats.h"

namespace
{
uint32_t RoundUp64Metal(uint64_t bytes)
{
    const uint64_t rounded = (bytes + 63) / 64 * 64;
    return rounded <= UINT32_MAX ? uint32_t(rounded) : 0;
}
} // namespace

// The kernel reads the draw's vertex streams as its stage input: each channel the program reads at
// its attribute index, each used stream as a buffer from the first stage-in index on.
void GfxDeviceMetalBase::DescribeStageInputMetal(const StageInKeyMetal& key, MTLComputePipelineDescriptor& descriptor)
{
    MTLStageInputOutputDescriptor& stageIn = descriptor.stageInputDescriptor;
    descriptor.hasStageInputDescriptor = GetMetalClass(kMTLStageInputOutputDescriptorClass) != nullptr;
    if (!descriptor.hasStageInputDescriptor)
        return;
    bool streamUsed[4] = {};
    const uint32_t mask = uint32_t(key.program->vertexInputMask);
    for (uint32_t channel = 0; channel < 14 && (1u << channel) <= mask && key.declaration != nullptr; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        const VertexChannelsInfo::Channel& record = key.declaration->channels.channels[channel];
        const int32_t slot = key.program->vertexInputSlots[channel];
        if (record.stream >= 4 || slot < 0 || slot >= 31 || key.firstStageInIndex + record.stream >= 31)
            continue;
        MTLAttributeDescriptor& attribute = stageIn.attributes[slot];
        attribute.format = MetalVertexFormatForChannel(record.format, record.dimension);
        attribute.offset = record.offset;
        attribute.bufferIndex = key.firstStageInIndex + record.stream;
        streamUsed[record.stream] = true;
    }
    const bool indexed = key.indexSize != 0;
    for (uint32_t stream = 0; stream < 4; ++stream)
    {
        const uint32_t index = key.firstStageInIndex + stream;
        if (!streamUsed[stream] || key.strides[stream] == 255 || index >= 31)
            continue;
        MTLBufferLayoutDescriptor& layout = stageIn.layouts[index];
        layout.stride = key.strides[stream] != 0 ? key.strides[stream] : 16;
        layout.stepFunction = key.strides[stream] == 0 ? MTLStepFunctionConstant
                              : indexed                ? MTLStepFunctionThreadPositionInGridXIndexed
                                                       : MTLStepFunctionThreadPositionInGridX;
        layout.stepRate = key.strides[stream] != 0 ? 1 : 0;
    }
    if (indexed)
    {
        stageIn.indexType = key.indexSize == 4 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16;
        stageIn.indexBufferIndex = key.firstStageInIndex - 1u;
    }
}

MTLComputePipelineState* GfxDeviceMetalBase::GetStageInComputePipeline(const StageInKeyMetal& key)
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto found = m_StageInPipelines.find(bytes);
    if (found != m_StageInPipelines.end())
        return found->second.Get();
    MTLDevice* device = HostMetalDevice();
    NSError* error = nullptr;
    MetalRef<MTLComputePipelineState> pipeline;
    const GraphicsCaps::Metal& caps = GetGraphicsCaps().metal;
    if (device != nullptr && caps.hasComputePipelineDescriptors)
    {
        MTLComputePipelineDescriptor descriptor;
        descriptor.computeFunction = key.kernel;
        if (caps.hasObjectLabels && key.kernel != nullptr)
            descriptor.label = key.kernel->label();
        if (key.program != nullptr)
            DescribeStageInputMetal(key, descriptor);
        pipeline = MetalRef<MTLComputePipelineState>::Adopt(device->newComputePipelineStateWithDescriptor(descriptor, &error));
    }
    else if (device != nullptr)
    {
        pipeline = MetalRef<MTLComputePipelineState>::Adopt(device->newComputePipelineStateWithFunction(key.kernel, &error));
    }
    if (error != nullptr)
    {
        const std::string text = "Metal: Error creating compute pipeline state: " + error->localizedDescription + "\n" + error->localizedFailureReason + "\n";
        PrintConsole("%s", text.c_str());
        error->release();
    }
    // Failures stay in the map: reported once per key.
    return m_StageInPipelines.emplace(std::move(bytes), pipeline).first->second.Get();
}

void GfxDeviceMetalBase::EncodeDraw(const metal::PipeKey& key, GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* streams,
                                const int* strides, int streamCount, const DrawBuffersRange* ranges, int rangeCount, uint32_t instanceShift)
{
    GpuProgramMetal* program = key.vertexProgram;
    MTLRenderCommandEncoder* render = m_Context.GetRenderEncoder();
    if (program == nullptr || program->GetPatchKernel() == nullptr || render == nullptr)
        return;
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    // Indices without storage: reading the vertex stream in order would give the wrong patches.
    if (indices != nullptr && !indices->allocation.buffer)
        return;
    const bool indexed = indices != nullptr;
    const uint32_t controlPointStride = program->controlPointStride, patchStride = program->patchStride;
    const uint32_t first = program->header.version >= 2 ? program->header.tessellationInputBufferIndex : key.firstVertexBufferIndex;
    StageInKeyMetal stageIn;
    std::memset(&stageIn, 0, sizeof(stageIn));
    stageIn.kernel = program->GetPatchKernel();
    stageIn.program = program;
    stageIn.programSerial = program->GetSerial();
    stageIn.declaration = key.vertexDeclaration;
    stageIn.indexSize = indexed ? (indexStride == 4 ? 4 : 2) : 0;
    stageIn.firstStageInIndex = uint16_t(first + 2 + (controlPointStride != 0 ? 1 : 0) + (patchStride != 0 ? 1 : 0) + (indexed ? 1 : 0));
    std::memcpy(stageIn.strides, key.strides, sizeof(stageIn.strides));
    MTLComputePipelineState* pipeline = GetStageInComputePipeline(stageIn);
    // Without the kernel's pipeline no factors are computed: drawing would read whatever the
    // factor buffer held.
    if (pipeline == nullptr)
        return;
    MTLComputeCommandEncoder* compute = m_Context.GetPrePassComputeEncoder();
    if (compute == nullptr)
        return;
    compute->setComputePipelineState(pipeline);
    m_BoundComputePipeline = pipeline;
    m_BoundComputeEncoder = compute;

    const uint64_t controlPoints = program->patchControlPointCount > 0 ? uint64_t(program->patchControlPointCount) : 0;
    const uint32_t perGroup = program->header.patchesPerThreadgroup;
    DeviceFrameStats& stats = GetFrameStats();
    const int32_t frame = GetFrameCounter();
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        WriteDrawCallInfo(range.reserved1, range.reserved0);
        const uint64_t instances = uint64_t(range.reserved0 != 0 ? range.reserved0 : 1) << instanceShift;
        const uint64_t elements = indexed ? range.indexCount : (range.vertexCount > range.firstVertex ? range.vertexCount - range.firstVertex : 0);
        const uint64_t patches = controlPoints != 0 ? elements / controlPoints : 0;

        ScratchAllocation pointOutput, patchOutput, factors, parameters;
        if (controlPointStride != 0)
        {
            m_TessellationScratch->Allocate(RoundUp64Metal(patches * instances * controlPoints * controlPointStride), &pointOutput, 64);
            m_TessellationScratch->TrackHeapBuffer(pointOutput);
        }
        if (patchStride != 0)
        {
            m_TessellationScratch->Allocate(RoundUp64Metal(patches * instances * patchStride), &patchOutput, 64);
            m_TessellationScratch->TrackHeapBuffer(patchOutput);
        }
        uint64_t instanceStride = 0;
        if (program->tessellationFactorStepFunction != 0)
        {
            m_TessellationScratch->Allocate(RoundUp64Metal(patches * instances * 8), &factors, 64);
            m_TessellationScratch->TrackHeapBuffer(factors);
            instanceStride = program->tessellationFactorStepFunction >= 2 ? factors.size : 0;
        }
        else if (uint8_t* fixed = m_DrawScratch->Allocate(64, &factors, 64))
        {
            const uint16_t one = 0x3C00;   // 1.0 as a half
            for (int i = 0; i < (range.topology == 2 ? 6 : 4); ++i)
                std::memcpy(fixed + i * 2, &one, 2);
        }
        uint8_t* record = m_DrawScratch->Allocate(64, &parameters, 64);
        if (record != nullptr)
        {
            const uint32_t patchCount = uint32_t(patches);
            const uint16_t points = uint16_t(controlPoints);
            std::memcpy(record, &patchCount, 4);
            std::memcpy(record + 4, &points, 2);
        }

        // The kernel runs the vertex function: it reads the vertex stage's constants.
        m_Constants->BindConstantBuffersForStage(1, StageBinderMetal());
        uint32_t index = first;
        if (controlPointStride != 0)
            m_BoundBuffers.SetStageBuffer(m_Context, 0, int(index++), pointOutput.buffer.Get(), pointOutput.offset, false);
        if (patchStride != 0)
            m_BoundBuffers.SetStageBuffer(m_Context, 0, int(index++), patchOutput.buffer.Get(), patchOutput.offset, false);
        m_BoundBuffers.SetStageBuffer(m_Context, 0, int(index++), factors.buffer.Get(), factors.offset, false);
        m_BoundBuffers.SetStageBuffer(m_Context, 0, int(index++), parameters.buffer.Get(), parameters.offset, false);
        if (indexed)
        {
            indices->allocation.frame = frame;
            m_BoundBuffers.SetStageBuffer(m_Context, 0, int(index++), indices->allocation.buffer.Get(),
                                          indices->dataOffset + range.firstIndexByte + indices->allocation.offset, false);
        }
        for (int j = 0; j < streamCount; ++j)
        {
            BufferMetal* stream = static_cast<BufferMetal*>(streams[j]);
            if (stream == nullptr)
                continue;
            stream->allocation.frame = frame;
            m_BoundBuffers.SetStageBuffer(m_Context, 0, stageIn.firstStageInIndex + j, stream->allocation.buffer.Get(),
                                          stream->dataOffset + uint64_t(int64_t(range.baseVertex) * strides[j]) + stream->allocation.offset, false);
        }
        // ... and the vertex stage's textures.
        m_Bindings.ApplyTextures(1, 0, compute, true);

        if (controlPointStride != 0)
            m_BoundBuffers.SetStageBuffer(m_Context, 1, key.firstVertexBufferIndex, pointOutput.buffer.Get(), pointOutput.offset, false);
        if (patchStride != 0)
            m_BoundBuffers.SetStageBuffer(m_Context, 1, key.firstVertexBufferIndex + 1, patchOutput.buffer.Get(), patchOutput.offset, false);
        if (factors.buffer)
            render->setTessellationFactorBuffer(factors.buffer.Get(), factors.offset, instanceStride);
        m_BoundBuffers.Flush(m_Context, false, 0, 2);
        render->setTessellationFactorScale(1.0f);

        compute->setStageInRegion(MTLRegion{{0, range.reserved1, 0}, {controlPoints * patches, instances, 1}});
        const uint64_t groups = perGroup != 0 ? (patches + perGroup - 1) / perGroup : 0;
        compute->dispatchThreadgroups(MTLSize{groups, instances, 1}, MTLSize{controlPoints * perGroup, 1, 1});
        render->drawPatches(controlPoints, 0, patches * instances, nullptr, 0, 1, 0);

        const uint64_t primitives = instances * MetalPrimitiveCount(range.topology, elements);
        ++stats.drawCalls;
        stats.drawnPrimitives += primitives;
        stats.submittedPrimitives += primitives;
        stats.drawnVertices += instances * range.vertexCount;
        if (r == 0)
            ++stats.drawSubmissions;
    }
}
