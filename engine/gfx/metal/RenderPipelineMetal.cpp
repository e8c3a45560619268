#include "engine/gfx/metal/RenderPipelineMetal.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalFormats.h"

namespace
{
bool IsPassThroughBlendMetal(const GfxBlendTarget& target)
{
    return target.writeMask == 15 && target.sourceBlend == 1 && target.destinationBlend == 0 && target.sourceBlendAlpha == 1 &&
           target.destinationBlendAlpha == 0 && target.blendOp == 0 && target.blendOpAlpha == 0;
}

// Stage inputs of a post-tessellation vertex function of one kind, packed at their natural
// alignment into one buffer; answers the stride (0 when there are none).
uint32_t LayOutPatchInputsMetal(MTLVertexDescriptor& vertex, const std::vector<MTLAttribute>& inputs, bool controlPoints, uint32_t bufferIndex,
                                uint32_t stepFunction)
{
    uint64_t offset = 0, largest = 0;
    for (const MTLAttribute& input : inputs)
    {
        if ((controlPoints ? input.isPatchControlPointData : input.isPatchData) == false || input.attributeIndex >= 31)
            continue;
        MTLVertexFormat format = MTLVertexFormatInvalid;
        const uint64_t size = MetalDataTypeLayout(input.attributeType, &format);
        if (size == 0)
            continue;
        MTLVertexAttributeDescriptor& attribute = vertex.attributes[input.attributeIndex];
        attribute.format = format;
        attribute.offset = (offset + size - 1) & ~(size - 1);
        attribute.bufferIndex = bufferIndex;
        offset = attribute.offset + size;
        largest = size > largest ? size : largest;
    }
    const uint64_t stride = largest != 0 ? (offset + largest - 1) & ~(largest - 1) : 0;
    if (stride != 0 && bufferIndex < 31)
        vertex.layouts[bufferIndex] = {stride, stepFunction, 1};
    return uint32_t(stride);
}
} // namespace

namespace metal
{
PipeKey MakePipeKey()
{
    PipeKey key;
    std::memset(&key, 0, sizeof(key));
    key.inputRemap = uint32_t(kMetalNoAttachmentRemap);
    key.outputRemap = uint32_t(kMetalNoAttachmentRemap >> 32);
    std::memset(key.strides, 255, sizeof(key.strides));
    return key;
}
} // namespace metal

uint32_t MetalBlendOperation(uint32_t operation)
{
    return operation <= 4 ? operation : MTLBlendOperationAdd;
}

uint32_t MetalBlendFactor(uint32_t factor)
{
    static constexpr uint32_t kFactors[] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return factor < sizeof(kFactors) / sizeof(kFactors[0]) ? kFactors[factor] : 0;
}

MTLRenderPipelineState* GetRenderPipelineState(const metal::PipeKey& key, const AttachmentDescMetal& attachments)
{
    if (key.vertexProgram == nullptr)
        return nullptr;
    return key.vertexProgram->pipelines.Get(key, [&attachments](const metal::PipeKey& newKey) { return CreateRenderPipelineState(newKey, attachments); });
}

MTLRenderPipelineState* CreateRenderPipelineState(const metal::PipeKey& key, const AttachmentDescMetal& attachments)
{
    MTLDevice* device = HostMetalDevice();
    if (key.vertexProgram == nullptr || key.fragmentProgram == nullptr || device == nullptr)
        return nullptr;
    GpuProgramMetal& vertexProgram = *key.vertexProgram;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = attachments.depthFormat;
    descriptor.stencilAttachmentPixelFormat = attachments.stencilFormat;
    descriptor.sampleCount = attachments.sampleCount;
    descriptor.alphaToCoverageEnabled = attachments.sampleCount >= 2 && key.blendState != nullptr && key.blendState->sourceState.alphaToMask;
    for (int i = 0; i < attachments.colorCount && i < 8; ++i)
    {
        MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[i];
        attachment.pixelFormat = attachments.colorFormats[i];
        if (attachment.pixelFormat == MTLPixelFormatInvalid || key.blendState == nullptr)
            continue;
        const GfxBlendState& blend = key.blendState->sourceState;
        const GfxBlendTarget& target = blend.targets[blend.separateTargetBlend ? i : 0];
        if (IsPassThroughBlendMetal(target))
            continue;
        if (!IsBlendablePixelFormat(attachment.pixelFormat))
        {
            PrintConsole("Metal: Blending not supported for format %d\n", int(attachment.pixelFormat));
            continue;
        }
        attachment.blendingEnabled = true;
        attachment.rgbBlendOperation = MetalBlendOperation(target.blendOp);
        attachment.alphaBlendOperation = MetalBlendOperation(target.blendOpAlpha);
        attachment.sourceRGBBlendFactor = MetalBlendFactor(target.sourceBlend);
        attachment.sourceAlphaBlendFactor = MetalBlendFactor(target.sourceBlendAlpha);
        attachment.destinationRGBBlendFactor = MetalBlendFactor(target.destinationBlend);
        attachment.destinationAlphaBlendFactor = MetalBlendFactor(target.destinationBlendAlpha);
        attachment.writeMask = target.writeMask;
    }
    MTLFunction* vertexFunction = vertexProgram.GetFunction(kMetalNoAttachmentRemap);
    descriptor.vertexFunction = vertexFunction;
    descriptor.fragmentFunction = key.fragmentProgram->GetFunction(uint64_t(key.inputRemap) | (uint64_t(key.outputRemap) << 32));
    if (!key.fragmentProgram->GetDebugName().empty())
        descriptor.label = key.fragmentProgram->GetDebugName().c_str();

    MTLVertexDescriptor& vertex = descriptor.vertexDescriptor;
    if (key.tessellation != 0)
    {
        static const std::vector<MTLAttribute> kNoInputs;
        const std::vector<MTLAttribute>& inputs = vertexFunction != nullptr ? vertexFunction->stageInputAttributes() : kNoInputs;
        vertexProgram.controlPointStride =
            LayOutPatchInputsMetal(vertex, inputs, true, key.firstVertexBufferIndex, MTLVertexStepFunctionPerPatchControlPoint);
        vertexProgram.patchStride = LayOutPatchInputsMetal(vertex, inputs, false, key.firstVertexBufferIndex + 1u, MTLVertexStepFunctionPerPatch);
    }
    else if (key.vertexDeclaration != nullptr)
    {
        bool streamUsed[4] = {};
        const uint32_t mask = uint32_t(vertexProgram.vertexInputMask);
        for (uint32_t channel = 0; channel < 14 && (1u << channel) <= mask; ++channel)
        {
            if ((mask & (1u << channel)) == 0)
                continue;
            const VertexChannelsInfo::Channel& record = key.vertexDeclaration->channels.channels[channel];
            const int32_t slot = vertexProgram.vertexInputSlots[channel];
            if (record.stream >= 4 || slot < 0 || slot >= 31)
                continue;
            MTLVertexAttributeDescriptor& attribute = vertex.attributes[slot];
            attribute.format = MetalVertexFormatForChannel(record.format, record.dimension);
            attribute.offset = record.offset;
            attribute.bufferIndex = key.firstVertexBufferIndex + record.stream;
            streamUsed[record.stream] = true;
        }
        for (uint32_t stream = 0; stream < 4; ++stream)
        {
            const uint32_t index = key.firstVertexBufferIndex + stream;
            if (key.strides[stream] == 255 || !streamUsed[stream] || index >= 31)
                continue;
            // Stride 0: one element read by every vertex, as a constant 16-byte layout.
            if (key.strides[stream] != 0)
                vertex.layouts[index] = {key.strides[stream], MTLVertexStepFunctionPerVertex, 1};
            else
                vertex.layouts[index] = {16, MTLVertexStepFunctionConstant, 0};
        }
    }
    else if (vertexFunction != nullptr)
    {
        // No streams: every input reads one constant 16-byte value.
        const std::vector<MTLAttribute>& inputs = vertexFunction->vertexAttributes();
        for (const MTLAttribute& input : inputs)
        {
            if (input.attributeIndex < 31)
                vertex.attributes[input.attributeIndex].format = MetalVertexFormatForDataType(input.attributeType);
        }
        if (!inputs.empty())
            vertex.layouts[0] = {16, MTLVertexStepFunctionConstant, 0};
    }

    if (key.tessellation != 0)
    {
        descriptor.tessellationPartitionMode = vertexProgram.header.partitionMode;
        descriptor.maxTessellationFactor = vertexProgram.header.maxTessellationFactor < 16 ? vertexProgram.header.maxTessellationFactor : 16;
        descriptor.tessellationFactorScaleEnabled = false;
        descriptor.tessellationFactorFormat = 0;
        descriptor.tessellationControlPointIndexType = 0;
        descriptor.tessellationFactorStepFunction = uint32_t(vertexProgram.tessellationFactorStepFunction);
        descriptor.tessellationOutputWindingOrder = vertexProgram.header.outputWinding;
    }

    NSError* error = nullptr;
    MTLRenderPipelineState* state = device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (error != nullptr)
    {
        const std::string text = "Metal: Error creating pipeline state (" + std::string(vertexProgram.GetDebugName().c_str()) +
                                 "): " + error->localizedDescription + "\n" + error->localizedFailureReason;
        PrintConsole("%s", text.c_str());
        error->release();
    }
    return state;
}
