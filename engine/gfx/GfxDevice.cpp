#include "engine/gfx/GfxDevice.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/ImmediateModeData.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
std::atomic<ComputeBufferID> s_ComputeBufferIDs{0};
std::atomic<GpuProgramFactory> s_GpuProgramFactory{nullptr};
std::atomic<GpuProgramBlobFactory> s_GpuProgramBlobFactory{nullptr};
std::mutex s_DynamicVBOMutex;

const char* const kFBInputNames[8] = {"_RederFBInput0", "_RederFBInput1", "_RederFBInput2", "_RederFBInput3",
                                      "_RederFBInput4", "_RederFBInput5", "_RederFBInput6", "_RederFBInput7"};
} // namespace

bool VertexChannelsInfo::operator==(const VertexChannelsInfo& other) const
{
    return std::memcmp(channels, other.channels, sizeof(channels)) == 0;
}

namespace
{
std::atomic<uint64_t> s_NextDeviceSerial{1};
} // namespace

GfxDevice::GfxDevice(MemLabelId label) : m_MemLabel(label), m_Serial(s_NextDeviceSerial.fetch_add(1)), m_Stats(DeviceFrameStats::Make()), m_SavedStats(DeviceFrameStats::Make())
{
    for (VertexDeclarationCache& cache : m_VertexDeclarationCache)
    {
        std::memset(&cache, 0, sizeof(cache));
        std::memset(cache.order, 255, sizeof(cache.order));
    }
    InitBuiltinShaderParamValues(m_BuiltinParams);
    for (int i = 0; i < 8; ++i)
        m_FBInputNames[i] = GetShaderPropertyID(kFBInputNames[i]);
    m_ImmediateData = REDER_NEW(ImmediateModeData, kMemGfxDevice)(*this);
}

GfxDevice::~GfxDevice()
{
    if (m_DynamicBatch != nullptr && GetGfxBatchingFunctions().destroyDynamicBatch != nullptr)
        GetGfxBatchingFunctions().destroyDynamicBatch(m_DynamicBatch);
    m_DynamicBatch = nullptr;
    REDER_DELETE(m_DynamicVBO.load(), m_MemLabel);
    m_DynamicVBO = nullptr;
    for (TextureID id : m_CreatedTextureIDs)
        FreeTextureID(id);
    m_CreatedTextureIDs.clear();
    REDER_DELETE(m_ImmediateData, kMemGfxDevice);
    m_ImmediateData = nullptr;
}

void GfxThreadableDevice::OnDeviceThreadChanged(bool)
{
}

void GfxThreadableDevice::SetShadersThreadable(GpuProgram* const*, const GpuProgramParameters* const*, const uint8_t*)
{
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const*, const ShaderPropertySheet&, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForcedCullMode = -1;
    m_StateDirty = true;
    m_ImmediateData->ResetVertex();
}

void GfxDevice::BeforePluginEvent()
{
    InvalidateState();
}

void GfxDevice::AfterPluginEvent()
{
    InvalidateState();
}

int GfxDevice::GetDeviceLevel()
{
    return 0;
}

void GfxDevice::SetActiveTier(int tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetMaxBufferedFrames(int count)
{
    m_MaxBufferedFrames = count;
}

void GfxDevice::BlendBarrier()
{
}

int GfxDevice::GetRenderJobCount(int)
{
    return 1;
}

int GfxDevice::GetMinItemsPerRenderJob()
{
    return 128;
}

void GfxDevice::SetStencilReference(int stencilRef)
{
    m_StencilReference = stencilRef;
}

RectInt GfxDevice::GetFullViewport()
{
    return GetViewport();
}

void GfxDevice::PresentFrameIndexed(int)
{
    PresentFrame();
}

bool GfxDevice::IsValidState()
{
    return true;
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::FinishRendering()
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_ImmediateData->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateData->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateData->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    m_ImmediateData->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    m_ImmediateData->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(int mode, uint32_t channelMask)
{
    m_ImmediateData->Begin(mode, channelMask, false);
}

void GfxDevice::ImmediateEnd()
{
    m_ImmediateData->End();
}

// Runs on the thread that executes device commands, after every queued draw that used it.
void GfxDevice::DestroySubProgram(ShaderLabSubProgram* subProgram)
{
    REDER_DELETE(subProgram, kMemShader);
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.Reset();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.StartTimer();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.StopMainThreadTimer();
}

void GfxDevice::SaveStats()
{
    m_SavedStats.CopyDevicePart(m_Stats);
    m_SavedStats.CopyMainThreadPart(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyDevicePart(m_SavedStats);
    m_Stats.CopyMainThreadPart(m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias)
{
    bias = m_GlobalDepthBias;
    slopeBias = m_GlobalSlopeDepthBias;
}

void GfxDevice::InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data, int)
{
    if (callback != nullptr)
        callback(eventId, data);
}

void GfxDevice::InvokePluginCallback(GfxPluginEventCallback callback, int eventId)
{
    BeforePluginEvent();
    if (callback != nullptr)
        callback(eventId);
    AfterPluginEvent();
}

void GfxDevice::IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback, GfxTextureUpdateParams*)
{
    ErrorString("IssuePluginCustomTextureUpdate is not supported by this GfxDevice");
}

void GfxDevice::RunPluginCallbacks(int eventId)
{
    if (GetGfxDevice() == nullptr)
        return;
    // Each plug-in callback may touch the graphics API, so each gets the device's bracket.
    struct PluginEventBracket : DeviceEventBracket
    {
        explicit PluginEventBracket(GfxDevice& d) : device(d) {}
        void Before() override { device.BeforePluginEvent(); }
        void After() override { device.AfterPluginEvent(); }
        GfxDevice& device;
    } bracket(*this);
    GetDeviceEventCallbackList().Notify(eventId, &bracket);
}

void GfxDevice::FlushPendingState()
{
}

void GfxDevice::RunOnDeviceThread(GfxDeviceThreadCallback callback)
{
    if (callback != nullptr)
        callback(this, true);
}

int GfxDevice::InsertCPUFence()
{
    return 0;
}

bool GfxDevice::IsCPUFencePassed(int)
{
    return true;
}

void GfxDevice::WaitOnCPUFence(int)
{
}

void GfxDevice::AfterDrawCall()
{
}

void GfxDevice::SetActiveContext(void*)
{
}

void GfxDevice::BeginProfileEvent()
{
}

void GfxDevice::EndProfileEvent()
{
}

void GfxDevice::ProfileControl()
{
}

void GfxDevice::BeginTimerQueries()
{
}

bool GfxDevice::EndTimerQueries()
{
    return false;
}

void GfxDevice::CreateTimerQuery()
{
}

void GfxDevice::DeleteTimerQuery()
{
}

void GfxDevice::GetTimerQueryData()
{
}

int GfxDevice::GetTimerQueryFrequency()
{
    return 0;
}

void GfxDevice::SetTextureName(TextureID, const char*)
{
}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*)
{
}

void GfxDevice::SetBufferName(GfxBuffer*, const char*)
{
}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*)
{
}

void* GfxDevice::GetNativeGfxDevice()
{
    return nullptr;
}

void* GfxDevice::GetNativeTexturePointer(TextureID)
{
    return nullptr;
}

void* GfxDevice::GetNativeBufferPointer(GfxBuffer*)
{
    return nullptr;
}

void GfxDevice::SetRandomWriteTargetTexture(int, TextureID)
{
}

void GfxDevice::SetRandomWriteTargetBuffer(int, ComputeBufferID)
{
}

void GfxDevice::ClearRandomWriteTargets()
{
}

bool GfxDevice::HasRandomWriteTargets()
{
    return false;
}

ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t*, size_t, const char*)
{
    return ComputeProgramHandle();
}

void GfxDevice::DestroyComputeProgram(ComputeProgramHandle&)
{
}

void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle, const ComputeKernelRecord*, ComputeResources*, ComputeBindings*, bool)
{
}

void GfxDevice::CreateComputeConstantBuffers(int, const int*, ConstantBufferHandle*)
{
}

void GfxDevice::DestroyComputeConstantBuffers(int, ConstantBufferHandle*)
{
}

void GfxDevice::SetComputeUniform(ComputeProgramHandle, const ComputeUniformInfo*, int, const void*)
{
}

void GfxDevice::UpdateComputeConstantBuffers(int, ConstantBufferHandle*, int, const uint8_t*, const int*, const int*, const int*)
{
}

void GfxDevice::UpdateComputeResources(const ComputeResourceBindings&)
{
}

void GfxDevice::SetComputeProgram(ComputeProgramHandle)
{
}

void GfxDevice::DispatchCompute(ComputeProgramHandle, int, int, int)
{
}

void GfxDevice::DispatchComputeIndirect(ComputeProgramHandle, ComputeBufferID, int)
{
}

void GfxDevice::SetQueryEventTag(int)
{
}

void GfxDevice::ClearBackBufferForLoading(bool)
{
}

void GfxDevice::RestoreBackBufferAfterLoading(int)
{
}

bool GfxDevice::CanUseRenderPasses()
{
    return true;
}

int GfxDevice::GetGraphicsJobsMode()
{
    return 0;
}

void* GfxDevice::GetNativeCommandEncoder()
{
    return nullptr;
}

bool GfxDevice::AcquireBackBuffer(int)
{
    return false;
}

namespace
{
AsyncUploadProcessor s_AsyncUploadProcessor = nullptr;
AsyncUploadWaiter s_AsyncUploadWaiter = nullptr;
} // namespace

void SetAsyncUploadHandlers(AsyncUploadProcessor processor, AsyncUploadWaiter waiter)
{
    s_AsyncUploadProcessor = processor;
    s_AsyncUploadWaiter = waiter;
}

void GfxDevice::ProcessAsyncUploads(int timeSliceMs, const AsyncUploadSettings* settings)
{
    if (s_AsyncUploadProcessor != nullptr)
        s_AsyncUploadProcessor(*this, timeSliceMs, settings);
}

void GfxDevice::WaitForAsyncUpload(AsyncUploadRequest* request, void* data, const AsyncUploadSettings* settings)
{
    if (s_AsyncUploadWaiter != nullptr)
        s_AsyncUploadWaiter(*this, request, data, settings);
}

void GfxDevice::BeginQuery(void*, int)
{
}

void GfxDevice::EndQuery(void*, int)
{
}

bool GfxDevice::IsQueryResultReady(void*)
{
    return true;
}

void GfxDevice::InsertGPUFence(GpuFence*, int)
{
}

void GfxDevice::WaitOnGPUFence(GpuFence*, int)
{
}

bool GfxDevice::HasGPUFencePassed(void*)
{
    return true;
}

void GfxDevice::ReleaseGPUFence(void*)
{
}

void GfxDevice::ReleaseQuery(void*)
{
}

void GfxDevice::UpdateAsyncReadbackData(GfxAsyncReadbackData*, bool)
{
}

void SetGpuProgramFactory(GpuProgramFactory factory)
{
    s_GpuProgramFactory = factory;
}

GpuProgramFactory GetGpuProgramFactory()
{
    return s_GpuProgramFactory.load();
}

void SetGpuProgramBlobFactory(GpuProgramBlobFactory factory)
{
    s_GpuProgramBlobFactory = factory;
}

GpuProgramBlobFactory GetGpuProgramBlobFactory()
{
    return s_GpuProgramBlobFactory.load();
}

GpuProgram* MakeGpuProgram(int32_t type, const char* source)
{
    const GpuProgramFactory factory = s_GpuProgramFactory.load();
    GpuProgram* program = factory != nullptr ? factory(type, source) : nullptr;
    if (program == nullptr)
        ErrorString("GpuProgram creation error: shader program type is unrecognised");
    return program;
}

GpuProgram* GfxDevice::CreateGpuProgram(int type, const char* source)
{
    return MakeGpuProgram(type, source);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::SetSamplers(int, int, const uint64_t*)
{
}

void GfxDevice::IssuePluginEvent(GfxPluginCallback callback, void* data)
{
    InsertCustomMarkerCallback(callback, 6, data, 0);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDs.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::FreeComputeBufferID(ComputeBufferID)
{
}

void GfxDevice::CopyBuffer(GfxBuffer*, GfxBuffer*)
{
    ErrorString("CopyBuffer is not supported by this GfxDevice");
}

GfxAsyncReadbackData* GfxDevice::CreateAsyncReadbackData()
{
    return REDER_NEW(GfxAsyncReadbackData, m_MemLabel)();
}

void GfxDevice::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    REDER_DELETE(data, m_MemLabel);
}

void GfxDevice::RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest&)
{
    if (data == nullptr)
        return;
    ErrorString("This GfxDevice does not support asynchronous readback");
    data->status = 0x7FFFFFFF;
}

void GfxDevice::SetRealGfxDeviceThreadOwnership(uint64_t)
{
}

GraphicsJobsSyncPoint GfxDevice::GetDefaultGraphicsJobsSyncPoint()
{
    return 0;
}

void GfxDevice::RegisterFrameCallback(GfxFrameCallback callback)
{
    m_FrameCallbacks.push_back(callback);
}

void GfxDevice::ExecuteFrameCallbacks()
{
    for (GfxFrameCallback callback : m_FrameCallbacks)
    {
        callback(this, 0);
        callback(this, 1);
    }
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo != nullptr)
        return *vbo;
    // The main thread and the render thread may both ask first: create it once, under the lock.
    std::lock_guard<std::mutex> lock(s_DynamicVBOMutex);
    vbo = m_DynamicVBO.load(std::memory_order_relaxed);
    if (vbo == nullptr)
    {
        vbo = REDER_NEW(DynamicVBO, m_MemLabel)(*this);
        m_DynamicVBO.store(vbo, std::memory_order_release);
    }
    return *vbo;
}

void GfxDevice::CountBufferUpload(const GfxBuffer& buffer, uint64_t bytes)
{
    if (buffer.desc.target & kGfxBufferTargetVertex)
    {
        m_Stats.vertexUploadBytes += bytes;
        ++m_Stats.vertexUploads;
    }
    if (buffer.desc.target & kGfxBufferTargetIndex)
    {
        m_Stats.indexUploadBytes += bytes;
        ++m_Stats.indexUploads;
    }
}

void GfxDevice::CountDraw(int topology, uint32_t indexCount, uint32_t vertexCount, uint32_t instances)
{
    const uint32_t n = indexCount != 0 ? indexCount : vertexCount;
    uint64_t primitives = 0;
    switch (topology)
    {
    case kPrimitiveTriangles: primitives = n / 3; break;
    case kPrimitiveTriangleStrip: primitives = n >= 2 ? n - 2 : 0; break;
    case kPrimitiveQuads: primitives = n / 4; break;
    case kPrimitiveLines: primitives = n / 2; break;
    case kPrimitiveLineStrip: primitives = n >= 1 ? n - 1 : 0; break;
    case kPrimitivePoints: primitives = n; break;
    default: break;
    }
    ++m_Stats.drawCalls;
    m_Stats.drawnPrimitives += primitives * instances;
    m_Stats.submittedPrimitives += primitives * instances;
    m_Stats.drawnVertices += uint64_t(vertexCount) * instances;
}
