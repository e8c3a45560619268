// The client's device state, state objects, transforms, viewport and scissor, shader data and GPU
// programs. Setters update the client's own copy first, so a getter right after a setter answers
// the new value in every mode.
#include <algorithm>
#include <cstring>
#include <pthread.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/AtomicNode.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
size_t PatchCount(const ShaderValuePatchLists& patches)
{
    return patches.floats.size() + patches.vectors.size() + patches.matrices.size() + patches.textures.size() + patches.buffers.size();
}

template<class T>
std::vector<uint8_t> StateKeyBytes(const T& desc)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&desc);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
}

void MarkSurfaceState(RenderSurfaceBase* surface, int32_t state)
{
    if (surface != nullptr && surface->proxyMarker != 0)
        static_cast<ClientSurfaceRecord*>(surface)->contentState = state;
}
} // namespace

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_BuiltinParams.matrices[kShaderMatView].SetIdentity();
    m_BuiltinParams.matrices[kShaderMatProj].SetIdentity();
    m_BuiltinParams.matrices[kShaderMatViewProj].SetIdentity();
    m_BuiltinParams.dirty = true;
    m_WorldViewDirty = false;
    if (!m_Serialize)
        return m_RealDevice->InvalidateState();
    WriteCommand(kGfxCmdInvalidateState);
}

int GfxDeviceClient::GetDeviceLevel()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDeviceLevel() : 0;
}

void GfxDeviceClient::SetMaxBufferedFrames(int count)
{
    m_MaxBufferedFrames = count;
    if (!m_Serialize)
        return m_RealDevice->SetMaxBufferedFrames(count);
    WriteCommand(kGfxCmdSetMaxBufferedFrames);
    Write<int32_t>(count);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil)
{
    if (m_TrackingContents)
    {
        if (clearFlags & 1)
        {
            for (RenderSurfaceBase* surface : m_BoundColors)
                MarkSurfaceState(surface, 1);
        }
        if (clearFlags & 6)
            MarkSurfaceState(m_BoundDepth, 1);
    }
    if (!m_Serialize)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmdClear);
    GfxCmdClear record{clearFlags, color != nullptr ? *color : ColorRGBAf(0, 0, 0, 0), depth, stencil};
    Write(record);
    Publish();
}

void GfxDeviceClient::SetInvertProjection(bool invert)
{
    if (invert == m_InvertProjection)
        return;
    GfxDevice::SetInvertProjection(invert);
    if (!m_Serialize)
        return m_RealDevice->SetInvertProjection(invert);
    WriteCommand(kGfxCmdSetInvertProjection);
    Write<uint32_t>(invert);
}

void GfxDeviceClient::BlendBarrier()
{
    if (!m_Serialize)
        return m_RealDevice->BlendBarrier();
    WriteCommand(kGfxCmdBlendBarrier);
}

int GfxDeviceClient::GetRenderJobCount(int itemCount)
{
    return m_RealDevice->GetRenderJobCount(itemCount);
}

int GfxDeviceClient::GetMinItemsPerRenderJob()
{
    return m_RealDevice->GetMinItemsPerRenderJob();
}

template<class Client, class Description, class Real>
const Real* GfxDeviceClient::CreateStateObject(std::map<std::vector<uint8_t>, Client*>& cache, const Description& desc, uint32_t command,
                                               const Real* (GfxDevice::*create)(const Description&))
{
    std::vector<uint8_t> key = StateKeyBytes(desc);
    auto found = cache.find(key);
    if (found != cache.end())
        return reinterpret_cast<const Real*>(found->second);
    Client* object = REDER_NEW(Client, kMemGfxThread){desc, nullptr};
    cache.emplace(std::move(key), object);
    if (m_Serialize)
    {
        WriteCommand(command);
        Write<Client*>(object);
        Publish();
    }
    else
    {
        object->real = (m_RealDevice->*create)(desc);
    }
    // Callers hold the client object under the back end's type; only this client reads it.
    return reinterpret_cast<const Real*>(object);
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return CreateStateObject(m_BlendStates, state, kGfxCmdCreateBlendState, &GfxDevice::CreateBlendState);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return CreateStateObject(m_DepthStates, state, kGfxCmdCreateDepthState, &GfxDevice::CreateDepthState);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return CreateStateObject(m_StencilStates, state, kGfxCmdCreateStencilState, &GfxDevice::CreateStencilState);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return CreateStateObject(m_RasterStates, state, kGfxCmdCreateRasterState, &GfxDevice::CreateRasterState);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const ClientBlendState* client = reinterpret_cast<const ClientBlendState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetBlendState(client != nullptr ? client->real : nullptr);
    WriteCommand(kGfxCmdSetBlendState);
    Write(client);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* client = reinterpret_cast<const ClientRasterState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetRasterState(client != nullptr ? client->real : nullptr);
    WriteCommand(kGfxCmdSetRasterState);
    Write(client);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthState* client = reinterpret_cast<const ClientDepthState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetDepthState(client != nullptr ? client->real : nullptr);
    WriteCommand(kGfxCmdSetDepthState);
    Write(client);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientStencilState* client = reinterpret_cast<const ClientStencilState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetStencilState(client != nullptr ? client->real : nullptr, stencilRef);
    WriteCommand(kGfxCmdSetStencilState);
    Write(client);
    Write<uint32_t>(uint32_t(stencilRef));
}

void GfxDeviceClient::SetStencilReference(int stencilRef)
{
    m_StencilReference = stencilRef;
    m_CurrentContext->stencilReference = stencilRef;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (!m_Serialize)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommand(kGfxCmdSetSRGBWrite);
    Write<uint32_t>(enable);
}

void GfxDeviceClient::SetUserBackfaceMode(bool flip)
{
    m_UserBackfaceMode = flip;
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->SetUserBackfaceMode(flip);
    WriteCommand(kGfxCmdSetUserBackfaceMode);
    Write<uint32_t>(flip);
}

void GfxDeviceClient::SetForcedCullMode(int cullMode)
{
    m_ForcedCullMode = cullMode;
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->SetForcedCullMode(cullMode);
    WriteCommand(kGfxCmdSetForcedCullMode);
    Write<int32_t>(cullMode);
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    if (!m_Serialize)
        return m_RealDevice->SetWireframe(wireframe);
    WriteCommand(kGfxCmdSetWireframe);
    Write<uint32_t>(wireframe);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& world)
{
    GfxDevice::SetWorldMatrix(world);
    if (!m_Serialize)
        return m_RealDevice->SetWorldMatrix(world);
    WriteCommand(kGfxCmdSetWorldMatrix);
    Write(world);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& view)
{
    GfxDevice::SetViewMatrix(view);
    if (!m_Serialize)
        return m_RealDevice->SetViewMatrix(view);
    WriteCommand(kGfxCmdSetViewMatrix);
    Write(view);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& projection)
{
    GfxDevice::SetProjectionMatrix(projection);
    if (!m_Serialize)
        return m_RealDevice->SetProjectionMatrix(projection);
    WriteCommand(kGfxCmdSetProjectionMatrix);
    Write(projection);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (!m_Serialize)
        return m_RealDevice->UpdateViewProjectionMatrix();
    WriteCommand(kGfxCmdUpdateViewProjectionMatrix);
}

void GfxDeviceClient::UpdateStereoViewProjection(int eye)
{
    GfxDevice::UpdateStereoViewProjection(eye);
    if (!m_Serialize)
        return m_RealDevice->UpdateStereoViewProjection(eye);
    WriteCommand(kGfxCmdUpdateStereoViewProjection);
    Write<uint32_t>(uint32_t(eye));
}

void GfxDeviceClient::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, kind, matrix);
    if (!m_Serialize)
        return m_RealDevice->SetStereoMatrix(eye, kind, matrix);
    WriteCommand(kGfxCmdSetStereoMatrix);
    Write<uint32_t>(uint32_t(eye));
    Write<uint32_t>(uint32_t(kind));
    Write(matrix);
}

void GfxDeviceClient::SetStereoEyeRect(int eye, const Vector4f& value)
{
    GfxDevice::SetStereoEyeRect(eye, value);
    if (!m_Serialize)
        return m_RealDevice->SetStereoEyeRect(eye, value);
    WriteCommand(kGfxCmdSetStereoEyeRect);
    Write<uint32_t>(uint32_t(eye));
    Write(value);
}

void GfxDeviceClient::SetStereoTextureScaleOffsets(const Vector4f* scaleOffsets)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoTextureScaleOffsets(scaleOffsets);
    WriteCommand(kGfxCmdSetStereoTextureScaleOffsets);
    Write(scaleOffsets[0]);
    Write(scaleOffsets[1]);
}

void GfxDeviceClient::SetStereoConstantBuffers(int nameA, int nameB, int nameTarget, int size)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoConstantBuffers(nameA, nameB, nameTarget, size);
    struct Record
    {
        int32_t nameA, nameB, nameTarget;
        uint64_t size;
    };
    WriteCommand(kGfxCmdSetStereoConstantBuffers);
    Write(Record{nameA, nameB, nameTarget, uint64_t(size)});
}

void GfxDeviceClient::SetStereoEyeMask(int mask)
{
    if (mask == m_StereoEyeMask)
        return;
    m_StereoEyeMask = mask;
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->SetStereoEyeMask(mask);
    WriteCommand(kGfxCmdSetStereoEyeMask);
    Write<uint32_t>(uint32_t(mask));
}

void GfxDeviceClient::SaveStereoMatrices()
{
    GfxDevice::SaveStereoMatrices();
    if (!m_Serialize)
        return m_RealDevice->SaveStereoMatrices();
    WriteCommand(kGfxCmdSaveStereoMatrices);
}

void GfxDeviceClient::RestoreStereoMatrices()
{
    GfxDevice::RestoreStereoMatrices();
    if (!m_Serialize)
        return m_RealDevice->RestoreStereoMatrices();
    WriteCommand(kGfxCmdRestoreStereoMatrices);
}

void GfxDeviceClient::SetStereoScissorRects(const RectInt* rects)
{
    if (rects == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetStereoScissorRects(rects);
    WriteCommand(kGfxCmdSetStereoScissorRects);
    Write(rects[0]);
    Write(rects[1]);
}

// The client keeps the flag too: its own view and projection setters follow into the eyes.
void GfxDeviceClient::SetStereoFollowsMatrices(bool follow)
{
    GfxDevice::SetStereoFollowsMatrices(follow);
    if (!m_Serialize)
        return m_RealDevice->SetStereoFollowsMatrices(follow);
    WriteCommand(kGfxCmdSetStereoFollowsMatrices);
    Write<uint32_t>(follow);
}

void GfxDeviceClient::SetOddNegativeScale(bool odd)
{
    if (!m_Serialize)
        return m_RealDevice->SetOddNegativeScale(odd);
    WriteCommand(kGfxCmdSetOddNegativeScale);
    Write<uint32_t>(odd);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
        return m_RealDevice->SetViewport(rect);
    WriteCommand(kGfxCmdSetViewport);
    Write(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    m_ScissorState = 1;
    if (!m_Serialize)
        return m_RealDevice->SetScissorRect(rect);
    WriteCommand(kGfxCmdSetScissorRect);
    Write(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (!m_Serialize)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmdDisableScissor);
}

void GfxDeviceClient::SetTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextures(stage, count, bindings);
    const int32_t bytes = int32_t(sizeof(GfxTextureBinding)) * (count > 0 ? count : 0);
    WriteCommand(kGfxCmdSetTextures);
    Write<uint32_t>(uint32_t(stage));
    Write<uint32_t>(uint32_t(count));
    // One request for the array, as the reader takes it.
    if (void* target = m_CurrentStream->GetWritePointer(bytes, 4); target != nullptr && bytes != 0)
        std::memcpy(target, bindings, size_t(bytes));
}

void GfxDeviceClient::SetSamplers(int stage, int count, const uint64_t* samplers)
{
    if (!m_Serialize)
        return m_RealDevice->SetSamplers(stage, count, samplers);
    const int32_t bytes = 8 * (count > 0 ? count : 0);
    WriteCommand(kGfxCmdSetSamplers);
    Write<uint32_t>(uint32_t(stage));
    Write<uint32_t>(uint32_t(count));
    // The samplers follow the count with no gap, in one request as the reader takes them.
    if (void* target = m_CurrentStream->GetWritePointer(bytes, 4); target != nullptr && bytes != 0)
        std::memcpy(target, samplers, size_t(bytes));
}

void GfxDeviceClient::SetTextureParams(TextureID id, const GfxSamplerParams& params)
{
    if (!m_Threaded && !m_Serialize)
        return m_RealDevice->SetTextureParams(id, params);
    WriteCommand(kGfxCmdSetTextureParams);
    Write<uint32_t>(id);
    Write(params);
    Publish();
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (properties.GetPropertyCount() == 0)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    const uint64_t size = properties.GetFlattenedSize();
    WriteCommand(kGfxCmdSetShaderPropertiesCopied);
    Write<uint64_t>(size);
    if (void* target = m_CurrentStream->GetWritePointer(int32_t(size), 4))
        properties.WriteFlattened(target);
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (properties.GetPropertyCount() == 0)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesShared(properties);
    const_cast<ShaderPropertySheet&>(properties).AddRef();
    WriteCommand(kGfxCmdSetShaderPropertiesShared);
    Write<const ShaderPropertySheet*>(&properties);
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int type, const char* source)
{
    if (!m_Threaded || IsRealGfxDeviceThread())
        return m_RealDevice->CreateGpuProgram(type, source);
    ProgramCreateRequest request;
    request.type = type;
    request.source = source;
    // The ring has one writer: only the thread that drives the client writes the request command;
    // the render thread serves requests of other threads whenever it waits for data.
    const bool drivingThread = pthread_equal(pthread_self(), pthread_t(m_DrivingThread));
    m_Worker->QueueProgramRequest(request, drivingThread);
    if (drivingThread)
    {
        m_Contexts[0].stream->WriteValueType<uint32_t>(kGfxCmdProgramRequests);
        m_Contexts[0].stream->WriteSubmitData();
    }
    else
    {
        m_Contexts[0].stream->WakeReader();
    }
    request.done.WaitForSignal();
    return request.result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const* programs, const ShaderPropertySheet& properties, const ShaderPropertySheet* globalProperties)
{
    StreamContext& context = *m_CurrentContext;
    GfxCmdSetShaders record{};
    for (int stage = 0; stage < 6; ++stage)
    {
        context.stageFlags[stage] = false;
        GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        record.programs[stage] = program;
        record.parameters[stage] = program != nullptr ? program->parameters : nullptr;
    }
    for (int stage = 0; stage < 6; ++stage)
    {
        if (record.programs[stage] == nullptr)
            continue;
        context.stageFlags[stage] = true;
        if (record.programs[stage]->GetType() == 6)
            context.stageFlags[1] = context.stageFlags[2] = true;
    }
    context.stageFlagsValid = true;

    if (!m_Serialize)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        const uint8_t* stageValues[6];
        PrepareStageParameters(data, record.parameters, stageValues, &properties, globalProperties, m_BuiltinParams);
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
            threadable->SetShadersThreadable(record.programs, record.parameters, data.data());
        else
            m_RealDevice->SetShadersMainThread(programs, properties, globalProperties);
        m_RealDevice->ClearMatrixChangeFlags();
        return;
    }

    WriteCommand(kGfxCmdSetShaders);
    Write(record);
    dynamic_array<uint8_t> values(kMemTempAlloc);
    for (int stage = 0; stage < 6; ++stage)
    {
        if (record.programs[stage] == nullptr)
            continue;
        values.clear();
        // Recorded constants that come from global state are listed, so each call of the display
        // list refreshes them; their offsets count from the recording's start.
        const int64_t base = int64_t(m_CurrentStream->GetAllocatedSize()) + 4;
        const size_t patchesBefore = PatchCount(context.patches);
        if (record.parameters[stage] != nullptr)
            PrepareShaderValues(*record.parameters[stage], &properties, globalProperties, m_BuiltinParams, values, base,
                                m_IsRecording ? &context.patches : nullptr, nullptr);
        // Constants that need patching per call keep the recording from being replayed as it is.
        if (m_IsRecording && PatchCount(context.patches) != patchesBefore)
            context.programStateChanged = true;
        Write<uint32_t>(uint32_t(values.size()));
        if (void* target = m_CurrentStream->GetWritePointer(int32_t(values.size()), 4); target != nullptr && !values.empty())
            std::memcpy(target, values.data(), values.size());
    }
    Publish();
}

bool GfxDeviceClient::IsShaderActive(int stage)
{
    return stage >= 0 && stage < 6 && m_CurrentContext->stageFlags[stage];
}

void GfxDeviceClient::DestroySubProgram(ShaderLabSubProgram* subProgram)
{
    MarkNotReusable();
    if (!m_Serialize)
        return m_RealDevice->DestroySubProgram(subProgram);
    WriteCommand(kGfxCmdDestroySubProgram);
    Write(subProgram);
    Publish();
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    MarkNotReusable();
    if (!m_Threaded || IsRealGfxDeviceThread())
        return m_RealDevice->DestroyGpuProgram(program);
    if (!pthread_equal(pthread_self(), pthread_t(m_DrivingThread)))
    {
        // Another thread may not write the ring: the render thread destroys it when it next
        // serves the request queue.
        ProgramCreateRequest request;
        request.type = -1;
        request.result = program;
        m_Worker->QueueProgramRequest(request, false);
        m_Contexts[0].stream->WakeReader();
        request.done.WaitForSignal();
        return;
    }
    WriteCommand(kGfxCmdDestroyGpuProgram);
    Write(program);
    Publish();
}

void GfxDeviceClient::SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size)
{
    if (!m_Serialize)
        return m_RealDevice->SetConstantBufferData(handle, data, size);
    const uint64_t length = data != nullptr && size > 0 ? uint64_t(size) : 0;
    WriteCommand(kGfxCmdSetConstantBufferData);
    Write<void*>(handle.object);
    Write<uint64_t>(length);
    if (length != 0)
        WriteDataBlock(data, length, false);
    else
        Publish();
}

void GfxDeviceClient::ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags)
{
    if (!m_Serialize)
        return m_RealDevice->ChangeConstantBuffers(oldHandles, newHandles, count, flags);
    WriteCommand(kGfxCmdChangeConstantBuffers);
    Write<uint64_t>(uint64_t(count));
    for (int i = 0; i < count; ++i)
        Write<void*>(oldHandles[i].object);
    for (int i = 0; i < count; ++i)
        Write<void*>(newHandles[i].object);
    Write<uint32_t>(uint32_t(flags));
}

void GfxDeviceClient::AllocConstantBufferScratch(void** out, const size_t* sizes, int count)
{
    if (!m_Serialize)
        return m_RealDevice->AllocConstantBufferScratch(out, sizes, count);
    for (int i = 0; i < count; ++i)
        out[i] = sizes[i] != 0 ? REDER_MALLOC_ALIGNED(kMemTempJobAlloc, sizes[i], 16) : nullptr;
}

void GfxDeviceClient::UpdateConstantBuffersScratch(JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateConstantBuffersScratch(fence, data, handles, sizes, count);
    // The blocks and the job's fence move to the render thread, which frees the blocks: a replay
    // would free them twice.
    MarkNotReusable();
    count = std::max(count, 0);
    WriteCommand(kGfxCmdUpdateConstantBuffersScratch);
    Write(GfxCmdUpdateConstantBuffersScratch{fence, uint64_t(count)});
    for (int i = 0; i < count; ++i)
        Write<void*>(data[i]);
    for (int i = 0; i < count; ++i)
        Write<void*>(handles[i].object);
    for (int i = 0; i < count; ++i)
        Write<uint64_t>(uint64_t(std::max(sizes[i], 0)));
    fence = JobFence();
    for (int i = 0; i < count; ++i)
        data[i] = nullptr;
}
