#include "engine/gfx/GfxDevice.h"
#include <atomic>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/ImmediateModeData.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
std::atomic<ComputeBufferID> s_ComputeBufferIDs{0};
std::atomic<GpuProgramFactory> s_GpuProgramFactory{nullptr};

const char* const kFBInputNames[8] = {"_RederFBInput0", "_RederFBInput1", "_RederFBInput2", "_RederFBInput3",
                                      "_RederFBInput4", "_RederFBInput5", "_RederFBInput6", "_RederFBInput7"};
} // namespace

bool VertexChannelsInfo::operator==(const VertexChannelsInfo& other) const
{
    return std::memcmp(channels, other.channels, sizeof(channels)) == 0;
}

GfxDevice::GfxDevice(MemLabelId label) : m_MemLabel(label), m_Stats(DeviceFrameStats::Make()), m_SavedStats(DeviceFrameStats::Make())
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
    REDER_DELETE(m_DynamicVBO, m_MemLabel);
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

void GfxDevice::InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data)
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

void SetGpuProgramFactory(GpuProgramFactory factory)
{
    s_GpuProgramFactory = factory;
}

GpuProgramFactory GetGpuProgramFactory()
{
    return s_GpuProgramFactory.load();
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

void GfxDevice::SetTextures(int, int, const GfxTextureBinding*)
{
}

void GfxDevice::SetSamplers(int, int, const uint64_t*)
{
}

void GfxDevice::IssuePluginEvent(GfxPluginCallback callback, void* data)
{
    InsertCustomMarkerCallback(callback, 6, data);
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

void GfxDevice::RequestAsyncReadback(GfxAsyncReadbackData* data)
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
    // One thread drives a device at a time; the render thread and the main thread never ask at once.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = REDER_NEW(DynamicVBO, m_MemLabel)(*this);
    return *m_DynamicVBO;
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
