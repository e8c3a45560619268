#include "engine/render/shadows/ShadowMapDevice.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// One chunk as the device runs it: its share of the split, its own copy of the pass context
// (stereo instancing off) and a reference on the header whose tables it reads.
struct ShadowMapJobHeaderScratch : GfxDeviceAsyncCommand::ArgScratch
{
    ShadowMapJobHeaderScratch(ShadowMapJobHeader& jobHeader, const ShaderPassContext& context) : ArgScratch(kMemTempJobAlloc), header(jobHeader)
    {
        header.AddRef();
        passContext.CopyFrom(context);
        passContext.keywords.Disable(GetOrCreateShaderKeyword("STEREO_INSTANCING_ON"));
        passContext.keywords.Disable(GetOrCreateShaderKeyword("STEREO_MULTIVIEW_ON"));
    }
    ~ShadowMapJobHeaderScratch() override { header.Release(); }

    ShadowMapJobHeader& header;
    ShaderPassContext passContext;
    ShadowCasterChunk chunk;
};
} // namespace

void ShadowCasterChunkJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg*)
{
    ShadowMapJobHeaderScratch& job = *static_cast<ShadowMapJobHeaderScratch*>(scratch);
    DrawShadowCasterChunk(*job.device, job.passContext, job.chunk);
}

ShadowMapDeviceSink::ShadowMapDeviceSink(GfxDevice& device, RenderTexture& texture, ShaderPassContext& passContext, ShadowMapJobHeader& header,
                                         bool dynamicBatching)
    : m_Device(device), m_Texture(texture), m_PassContext(passContext), m_Header(header), m_DynamicBatching(dynamicBatching)
{
}

void ShadowMapDeviceSink::Activate(int face)
{
    RenderTexture::SetActive(&m_Texture, 0, face, 0, kShadowMapTargetFlags | 12u);
}

void ShadowMapDeviceSink::Clear()
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    m_Device.Clear(kClearAll, &white, 1.0f, 0);
}

void ShadowMapDeviceSink::SetProjection(const Matrix4x4f& projection)
{
    m_Device.SetProjectionMatrix(projection);
}

void ShadowMapDeviceSink::SetView(const Matrix4x4f& view)
{
    m_Device.SetViewMatrix(view);
}

void ShadowMapDeviceSink::SetViewport(const ShadowRect& rect)
{
    m_Device.SetViewport(RectInt{rect.x, rect.y, rect.width, rect.height});
}

void ShadowMapDeviceSink::SetScissor(const ShadowRect* rect)
{
    if (rect != nullptr)
        m_Device.SetScissorRect(RectInt{rect->x, rect->y, rect->width, rect->height});
    else
        m_Device.DisableScissor();
}

bool ShadowMapDeviceSink::GetInvertBackFaces() const
{
    return m_Device.GetUserBackfaceMode();
}

void ShadowMapDeviceSink::SetInvertBackFaces(bool invert)
{
    m_Device.SetUserBackfaceMode(invert);
}

void ShadowMapDeviceSink::SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVectorParam(name, &index))
        return;
    BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParams();
    builtins.vectors[index] = value;
    builtins.dirty = true;
}

void ShadowMapDeviceSink::OpenBillboardScope()
{
    m_Billboards.emplace(m_PassContext.keywords, m_Device.GetBuiltinParams());
}

void ShadowMapDeviceSink::SetBillboardView(const Matrix4x4f& view, bool facePosition, const Vector3f& position)
{
    if (m_Billboards)
        m_Billboards->Setup(facePosition, view, position);
}

void ShadowMapDeviceSink::CloseBillboardScope()
{
    m_Billboards.reset();
}

void ShadowMapDeviceSink::RefreshClipPlanes()
{
    RefreshDeviceClipPlanes(m_Device);
}

void ShadowMapDeviceSink::RunChunks(int split, int chunkCount)
{
    ShadowMapJobHeader& h = m_Header;
    if (h.casterNodes == nullptr || h.casterDraws.empty())
        return;
    const int rangeCount = int(h.casterRanges.size());
    const int run = std::max(1, rangeCount / std::max(chunkCount, 1));
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
    for (int c = 0, first = 0; c < chunkCount && first < rangeCount; ++c)
    {
        const int count = c == chunkCount - 1 ? rangeCount - first : std::min(run, rangeCount - first);
        ShadowMapJobHeaderScratch* scratch = REDER_NEW(ShadowMapJobHeaderScratch, kMemTempJobAlloc)(h, m_PassContext);
        ShadowCasterChunk& chunk = scratch->chunk;
        chunk.split = split;
        chunk.ranges = h.casterRanges.data() + first;
        chunk.masks = h.casterSplitMasks.data() + first;
        chunk.count = count;
        chunk.draws = h.casterDraws.data();
        chunk.nodes = h.casterNodes;
        chunk.worldToClip = h.cullData.worldToClip;
        chunk.dynamicBatching = m_DynamicBatching;
        scratches.push_back(scratch);
        first += count;
    }
    // The preparation job has finished (RenderShadowMap waited for it): nothing to depend on.
    m_Device.ExecuteAsync(int(scratches.size()), ShadowCasterChunkJob, scratches.data(), nullptr, JobFence());
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        m_Device.ReleaseAsyncCommandHeader(scratch);
}

RenderTexture* RenderShadowMapTexture(ShadowMapJobHeader& h, const ShadowRenderCaps& caps, ShaderPassContext& passContext, bool dynamicBatching)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !HasRenderBufferManager())
        return nullptr;
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    const int depthFormat = ShadowMapDepthFormat(h.depthFormat, caps.rendererKind);
    RenderTexture* texture = pool.GetTemporary(h.width, h.height, depthFormat, int32_t(h.format), 1, h.cube ? kTempCube : 0u, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(ShadowMapUsesComparisonFiltering(h, caps) ? 1 : 0);
    texture->SetName("Shadowmap");
    if (!texture->IsCreated() && !texture->Create())
    {
        pool.Release(texture);
        return nullptr;
    }
    ShadowMapDeviceSink sink(*device, *texture, passContext, h, dynamicBatching);
    RenderShadowMap(h, caps, sink);
    return texture;
}
