// Compute on the Metal device: kernels compiled into compute programs, random-write targets, and
// dispatches on the compute encoder (the frame's after a program selection, else the pre-pass one).
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"

struct ComputeProgramMetal
{
    MetalRef<MTLComputePipelineState> pipeline;
    uint32_t threadGroupSize[3];
};

namespace
{
ComputeProgramMetal* AsComputeProgramMetal(ComputeProgramHandle program)
{
    return static_cast<ComputeProgramMetal*>(program.object);
}
} // namespace

ComputeProgramHandle GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, size_t size, const char* name)
{
    MTLDevice* device = HostMetalDevice();
    if ((GetGraphicsCaps().shaderCaps & 0x4000) == 0 || device == nullptr)
        return ComputeProgramHandle();
    // The source, then the thread-group size as three words.
    if (code == nullptr || size < 12)
    {
        ErrorString("Metal: compute program data is too short for its thread-group size");
        return ComputeProgramHandle();
    }
    MTLLibrary* library = CompileMetalLibrary(reinterpret_cast<const char*>(code), size - 12, kMetalNoAttachmentRemap);
    if (library == nullptr)
    {
        PrintConsole("Metal: Failed to create compute library\n");
        return ComputeProgramHandle();
    }
    MetalRef<MTLFunction> function = MetalRef<MTLFunction>::Adopt(library->newFunctionWithName("computeMain"));
    library->release();
    if (!function)
    {
        PrintConsole("Metal: Failed to get shader entry point\n");
        return ComputeProgramHandle();
    }
    if (name != nullptr && GetGraphicsCaps().metal.hasObjectLabels)
        function->setLabel(name);
    NSError* error = nullptr;
    MetalRef<MTLComputePipelineState> pipeline = MetalRef<MTLComputePipelineState>::Adopt(device->newComputePipelineStateWithFunction(function.Get(), &error));
    if (error != nullptr)
    {
        PrintConsole("Metal: Error creating compute pipeline state: %s\n%s\n", error->localizedDescription.c_str(), error->localizedFailureReason.c_str());
        error->release();
    }
    if (!pipeline)
        return ComputeProgramHandle();
    ComputeProgramMetal* program = REDER_NEW(ComputeProgramMetal, kMemGfxDevice)();
    program->pipeline = pipeline;
    std::memcpy(program->threadGroupSize, code + size - 12, 12);
    const uint64_t threads = uint64_t(program->threadGroupSize[0]) * program->threadGroupSize[1] * program->threadGroupSize[2];
    if (threads > pipeline->maxTotalThreadsPerThreadgroup())
        PrintConsole("Metal: Compute shader (%s) has %d threads in a threadgroup which is more than the supported max of %d in this device\n",
                     name != nullptr ? name : "", int(threads), int(pipeline->maxTotalThreadsPerThreadgroup()));
    return ComputeProgramHandle{program};
}

void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    ComputeProgramMetal* program = AsComputeProgramMetal(handle);
    if (program == nullptr)
        return;
    if (m_ComputeProgram == program)
        m_ComputeProgram = nullptr;
    if (m_BoundComputePipeline == program->pipeline.Get())
        m_BoundComputePipeline = nullptr;
    REDER_DELETE(program, kMemGfxDevice);
    handle.object = nullptr;
}

void GfxDeviceMetalBase::SetComputeProgram(ComputeProgramHandle handle)
{
    ComputeProgramMetal* program = AsComputeProgramMetal(handle);
    if (program == nullptr)
        return;
    EndCurrentRenderPass(true);
    m_Context.EndComputeEncoder();
    m_Context.EnsureCommandBuffer();
    m_Context.EnsureComputeEncoder();
    InvalidateState();
    m_ComputeProgram = program;
    m_BoundComputePipeline = nullptr;
}

MTLComputeCommandEncoder* GfxDeviceMetalBase::BindComputePipeline(ComputeProgramMetal& program)
{
    m_Context.EnsureCommandBuffer();
    MTLComputeCommandEncoder* encoder = m_Context.GetPrePassComputeEncoder();
    if (encoder == nullptr)
        return nullptr;
    // A new encoder starts without a pipeline state.
    if (program.pipeline.Get() != m_BoundComputePipeline || encoder != m_BoundComputeEncoder)
    {
        encoder->setComputePipelineState(program.pipeline.Get());
        m_BoundComputePipeline = program.pipeline.Get();
        m_BoundComputeEncoder = encoder;
    }
    return encoder;
}

void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, ConstantBufferHandle*, int, const uint8_t* data, const int* sizes, const int* offsets,
                                                  const int* bindPoints)
{
    if (count <= 0 || data == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    auto used = [&](int i) { return bindPoints[i] >= 0 && sizes[i] > 0 && offsets[i] >= 0; };
    auto key = [&](int i) { return (uint64_t(uint32_t(sizes[i])) << 32) | uint32_t(i); };
    bool first = true;
    for (int i = 0; i < count; ++i)
    {
        if (!used(i))
            continue;
        if (first)
        {
            // The graphics work's versions are published before the compute stage takes its own.
            m_Constants->RecordUsage();
            m_Constants->ResetComputeBindings();
            first = false;
        }
        m_Constants->DeclareBinding(key(i), uint32_t(sizes[i]), false, 0, bindPoints[i]);
    }
    for (int i = 0; i < count; ++i)
    {
        if (used(i))
            m_Constants->Write(m_Constants->FindBinding(key(i)), 0, data + offsets[i], uint32_t(sizes[i]));
    }
    m_Constants->BindAll(StageBinderMetal());
    m_Constants->RecordUsage();
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    MTLComputeCommandEncoder* encoder = m_ComputeProgram != nullptr ? BindComputePipeline(*m_ComputeProgram) : nullptr;
    if (encoder == nullptr)
        return;
    m_Bindings.ResetTextureStages(0, 0);
    for (int i = 0; i < bindings.textureCount; ++i)
    {
        // The bind point keeps the texture slot in its low half.
        const TextureID id = TextureID(bindings.textureValues[0][i]);
        if (id != 0)
            m_Bindings.SetTexture(0, int(bindings.textureValues[2][i] & 0xFFFFu), int32_t(bindings.textureValues[3][i]), -1, id);
    }
    for (int i = 0; i < bindings.randomWriteCount; ++i)
    {
        if (bindings.randomWriteBindings[i] < 0)
            m_Bindings.SetTexture(0, int(uint32_t(bindings.randomWriteBindings[i]) & 0x7FFFFFFFu), -1, bindings.randomWriteBytes[i],
                                  TextureID(bindings.randomWriteValues[1][i]));
    }
    m_Bindings.ApplyTextures(0, 0, encoder, false);
    for (int i = 0; i < bindings.bufferCount; ++i)
        BindRandomWriteBuffer(bindings.bufferValues[0][i], int(bindings.bufferValues[1][i]), 0, false);
    for (int i = 0; i < bindings.randomWriteCount; ++i)
    {
        if (bindings.randomWriteBindings[i] >= 0)
            BindRandomWriteBuffer(bindings.randomWriteValues[0][i], bindings.randomWriteBindings[i], 0, true);
    }
    m_BoundBuffers.Flush(m_Context, false, 0, 0);
}

void GfxDeviceMetal::DispatchCompute(ComputeProgramHandle handle, int x, int y, int z)
{
    ComputeProgramMetal* program = AsComputeProgramMetal(handle);
    if (program == nullptr)
        return;
    if (MTLComputeCommandEncoder* encoder = BindComputePipeline(*program))
        encoder->dispatchThreadgroups(MTLSize{uint64_t(x < 0 ? 0 : x), uint64_t(y < 0 ? 0 : y), uint64_t(z < 0 ? 0 : z)},
                                      MTLSize{program->threadGroupSize[0], program->threadGroupSize[1], program->threadGroupSize[2]});
    m_Context.EndComputeEncoder();
}

void GfxDeviceMetal::DispatchComputeIndirect(ComputeProgramHandle handle, ComputeBufferID argsBuffer, int argsOffset)
{
    ComputeProgramMetal* program = AsComputeProgramMetal(handle);
    if (program == nullptr)
        return;
    BufferMetal* buffer = GetComputeBuffer(argsBuffer);
    const MTLSize threads{program->threadGroupSize[0], program->threadGroupSize[1], program->threadGroupSize[2]};
    if (buffer != nullptr && argsOffset >= 0 && uint64_t(argsOffset) + 12 <= buffer->desc.size)
    {
        buffer->allocation.frame = GetFrameCounter();
        if (GetGraphicsCaps().metal.hasIndirectDraw)
        {
            if (MTLComputeCommandEncoder* encoder = BindComputePipeline(*program))
                encoder->dispatchThreadgroups(buffer->allocation.buffer.Get(), buffer->allocation.offset + buffer->dataOffset + uint64_t(argsOffset), threads);
        }
        else
        {
            // The CPU reads the counts: what the GPU still has to write into them comes first.
            WaitForGPUWrite(*buffer, buffer->pendingWrite);
            uint32_t groups[3] = {};
            if (const uint8_t* contents = buffer->Contents())
                std::memcpy(groups, contents + buffer->dataOffset + uint64_t(argsOffset), 12);
            if (groups[0] != 0 || groups[1] != 0 || groups[2] != 0)
            {
                if (MTLComputeCommandEncoder* encoder = BindComputePipeline(*program))
                    encoder->dispatchThreadgroups(MTLSize{groups[0], groups[1], groups[2]}, threads);
            }
        }
    }
    else if (buffer != nullptr)
        ErrorString("Metal: indirect dispatch arguments lie outside the buffer");
    m_Context.EndComputeEncoder();
}

void GfxDeviceMetalBase::SetRandomWriteTargetTexture(int index, TextureID id)
{
    if (uint32_t(index) > 7)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWriteHighest = index > m_RandomWriteHighest ? index : m_RandomWriteHighest;
    m_RandomWriteTextures[index] = id;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceMetalBase::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (uint32_t(index) > 7)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWriteHighest = index > m_RandomWriteHighest ? index : m_RandomWriteHighest;
    m_RandomWriteBuffers[index] = id;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceMetalBase::ClearRandomWriteTargets()
{
    for (int i = 0; i < 8; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = 0;
    }
    m_RandomWriteHighest = -1;
}

void GfxDeviceMetalBase::BindRandomWriteBuffer(ComputeBufferID id, int index, int stage, bool record)
{
    BufferMetal* buffer = id != 0 ? GetComputeBuffer(id) : nullptr;
    if (buffer == nullptr || stage < 0 || stage > 2)
        return;
    buffer->allocation.frame = GetFrameCounter();
    m_BoundBuffers.SetStageBuffer(m_Context, stage, index, buffer->allocation.buffer.Get(), buffer->allocation.offset, false);
    if (!record)
        return;
    // The draw writes it: a CPU read waits for this frame's command buffer.
    buffer->gpuWritten = true;
    buffer->pendingWrite.Reset(m_Context.GetCommandBuffer());
    if (buffer->hasCounter)
        buffer->pendingCounterWrite.Reset(m_Context.GetCommandBuffer());
}

void GfxDeviceMetalBase::BeforeDrawCall()
{
    EnsureRenderPassOpen();
    WriteBuiltinMatrices();
    GetSinglePassStereoState().BeforeDraw();
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
        {
            const GfxTextureBinding binding{i + 1, -1, 0, int32_t(m_RandomWriteTextures[i])};
            SetTextures(2, 1, &binding);
        }
        else if (m_RandomWriteBuffers[i] != 0)
            BindRandomWriteBuffer(m_RandomWriteBuffers[i], i + 1, 2, true);
    }
    m_BoundBuffers.Flush(m_Context, false, 1, 2);
}
