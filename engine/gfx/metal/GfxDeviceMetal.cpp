#include "engine/gfx/metal/GfxDeviceMetal.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/GraphicsCapsMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalClasses.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/PluginInterfaceMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/player/GraphicsDeviceEvents.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
GfxDeviceMetalBase* s_CurrentGfxDeviceMetal = nullptr;
// Retained for the process: it outlives every device made on it.
MTLDevice* s_SystemMetalDevice = nullptr;

// After the registry (priority -10) made itself.
RuntimeInitializeAndCleanup s_MetalPluginInterfaceInitializer([](void*) { RegisterMetalPluginInterface(); }, nullptr, 1);

template<class Device, class Desc>
const Device* FindOrMakeMetalState(StateCacheMetal<Device, Desc>& states, const Desc& state)
{
    StateKeyMetal<Desc> key{};
    std::memcpy(key.words, &state, sizeof(Desc));
    return states.Get(key, [&state](const StateKeyMetal<Desc>&) {
        Device* made = REDER_NEW(Device, kMemGfxDevice)();
        made->sourceState = state;
        return made;
    });
}

template<class Device, class Desc>
void DeleteMetalStates(StateCacheMetal<Device, Desc>& states)
{
    states.ForEachValue([](Device* state) { REDER_DELETE(state, kMemGfxDevice); });
}

// A private render-target texture of the display's size for the device's own back buffer.
MTLTexture* NewBackBufferTextureMetal(MTLPixelFormat format, int32_t width, int32_t height)
{
    MTLDevice* device = GetSystemMetalDevice();
    if (device == nullptr)
        return nullptr;
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, uint64_t(width), uint64_t(height), false);
    descriptor.usage = MTLTextureUsageRenderTarget | MTLTextureUsageShaderRead;
    descriptor.storageMode = MTLStorageModePrivate;
    return device->newTextureWithDescriptor(descriptor);
}
// The engine uploads by graphics format; the texture records work in texture formats and a colour
// space (1 sRGB). A value outside the table is reported and maps to format 0, which makes no texture.
struct UploadFormatMetal
{
    int32_t textureFormat;
    int colorSpace;
};

UploadFormatMetal UploadFormatOfGraphicsFormatMetal(int graphicsFormat)
{
    if (graphicsFormat < 0 || uint32_t(graphicsFormat) >= kGraphicsFormatTableSize)
    {
        ErrorString(FormatString("Metal: texture upload of unknown graphics format %d", graphicsFormat).c_str());
        return {0, 0};
    }
    const GraphicsFormat format = GraphicsFormat(graphicsFormat);
    return {GetTextureFormat(format), IsSRGBGraphicsFormat(format) ? 1 : 0};
}
} // namespace

namespace
{
bool RunWorkerCommandInAutoreleasePool(GfxDeviceWorker& worker, ThreadedStreamBuffer& stream)
{
    return CallInAutoreleasePool(&worker, &GfxDeviceWorker::GfxDeviceWorkerRunCommand, stream);
}
} // namespace

GfxDevice* CreateGfxDeviceMetal()
{
    LookUpMetalClasses();
    HostInitMainDisplayRendering();
    MTLDevice* device = HostMetalDevice();
    AssignRetained(s_SystemMetalDevice, device);
    if (device == nullptr)
        return nullptr;
    InitMetalGraphicsCaps(GetGraphicsCaps(), *device);
    // Display surfaces may keep depth without memory only where the system offers it.
    SetMemorylessDepthSupported(GetGraphicsCaps().metal.isOS10);
    SetGfxWorkerPooledCommandFunction(&RunWorkerCommandInAutoreleasePool);
    return REDER_NEW(GfxDeviceMetal, kMemGfxDevice)();
}

namespace
{
// Keys of the built-in buffers as programs declare them: name ID, size in the high half.
ConstantBufferStateMetal::SpecialKeys BuiltinConstantBufferKeysMetal()
{
    auto key = [](const char* name, uint32_t size) { return (uint64_t(size) << 32) | uint32_t(GetShaderPropertyID(name)); };
    ConstantBufferStateMetal::SpecialKeys keys;
    keys.drawCallInfo = key("RederDrawCallInfo", 16);
    keys.stereoGlobals = key("RederStereoGlobals", 1088);
    keys.stereoEyeIndex = key("RederStereoEyeIndex", 16);
    return keys;
}
} // namespace

GfxDeviceMetalBase* GetCurrentGfxDeviceMetal()
{
    return s_CurrentGfxDeviceMetal;
}

MTLDevice* GetSystemMetalDevice()
{
    return s_SystemMetalDevice;
}

GfxDeviceMetalBase::GfxDeviceMetalBase() : GfxThreadableDevice(kMemGfxDevice)
{
    s_CurrentGfxDeviceMetal = this;
    m_Renderer = kGfxRendererMetal;
    m_MaxBufferedFrames = 4;
    m_BackEndSetting = 2;
    m_Context.SetFrameTiming(m_FrameTimingMetal);
    m_FrameTiming = m_FrameTimingMetal.get();
    m_DrawScratch = std::make_unique<MetalScratchBuffer>(0, 4u << 20, 16, 4, m_FrameClock, m_RetiredScratchChunks);
    m_TessellationScratch = std::make_unique<MetalScratchBuffer>(5, 4u << 20, 1, 4, m_FrameClock, m_RetiredScratchChunks);
    m_TessellationScratch->SetHeapSize(64u << 20);
    SetGpuProgramBlobFactory(&CreateGpuProgramMetal);
    m_Constants = std::make_unique<ConstantBufferStateMetal>(*m_DrawScratch, BuiltinConstantBufferKeysMetal());
    GetSinglePassStereoState().Init(&m_StereoImpl, this);
    m_Context.SetPassEndCallback(&GfxDeviceMetalBase::OnPassEnded, this);
    m_Context.SetBeforeCommitCallback(&GfxDeviceMetalBase::OnBeforeCommit, this);
    m_AsyncDataPool.Init(kMemGfxDevice, 16, 4096, 16);
    for (int i = 0; i < 4; ++i)
        m_Pacing->semaphore.Signal(1);

    int32_t width = 0, height = 0;
    HostMainDisplayPixelSize(width, height);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        surface->width = surface->scaledWidth = uint16_t(width);
        surface->height = surface->scaledHeight = uint16_t(height);
        surface->depth = 1;
        surface->samples = 1;
        surface->dimension = 2;
        surface->backBuffer = true;
    }
    static_cast<ColorSurfaceMetal*>(m_BackBufferColor)->texture = NewBackBufferTextureMetal(MTLPixelFormatBGRA8Unorm, width, height);
    static_cast<DepthSurfaceMetal*>(m_BackBufferDepth)->texture = NewBackBufferTextureMetal(MTLPixelFormatDepth32Float, width, height);
    static_cast<DepthSurfaceMetal*>(m_BackBufferDepth)->depthFormat = 1;
    CreateDefaultVertexBuffers();
    ClearRandomWriteTargets();
    InvalidateState();
    ResetFrameStats();
    BeginNextFrame(nullptr, nullptr);
    m_FrameCounter = 1;
}

GfxDeviceMetal::GfxDeviceMetal()
{
    // Through the player's dispatcher: plug-ins ask for the renderer code it stores.
    NotifyGraphicsDeviceEvent(this, GetRenderer(), kGraphicsDeviceEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    NotifyGraphicsDeviceEvent(this, GetRenderer(), kGraphicsDeviceEventShutdown);
}

GfxDeviceMetalBase::~GfxDeviceMetalBase()
{
    if (GetGpuProgramBlobFactory() == &CreateGpuProgramMetal)
        SetGpuProgramBlobFactory(nullptr);
    EndCurrentRenderPass(true);
    m_Context.SubmitCommandBuffer(0);
    ReleaseBaseResources();
    // Command buffers keep the buffers they use: what the GPU still reads outlives its chunk.
    m_DepthStencilStates.ForEachValue([](MTLDepthStencilState* state) {
        if (state != nullptr)
            state->release();
    });
    DeleteMetalStates(m_BlendStates);
    DeleteMetalStates(m_DepthStates);
    DeleteMetalStates(m_StencilStates);
    DeleteMetalStates(m_RasterStates);
    // Buffers hand their chunks to the retired list, freed below.
    REDER_DELETE(m_DynamicVBO.load(), m_MemLabel);
    m_DynamicVBO = nullptr;
    while (m_Buffers != nullptr)
        DeleteBuffer(m_Buffers);
    m_Constants.reset();
    m_DrawScratch.reset();
    m_TessellationScratch.reset();
    FreeRetiredScratchChunks(m_RetiredScratchChunks, m_FrameClock, true);
    m_Context.setup = GfxRenderTargetSetup{};
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    ClearNativeTexturePointersMetal();
    s_CurrentGfxDeviceMetal = nullptr;
}

void GfxDeviceMetalBase::InvalidateState()
{
    m_RasterStateDirty = true;
    m_DepthStencilDirty = true;
    m_StencilRef = -1;
    m_CurrentPipeline = nullptr;
    m_BoundComputePipeline = nullptr;
    m_ComputeProgram = nullptr;
    m_BoundBuffers.Invalidate();
    if (m_Constants)
        m_Constants->Invalidate();
}

const DeviceBlendState* GfxDeviceMetalBase::CreateBlendState(const GfxBlendState& state) { return FindOrMakeMetalState(m_BlendStates, state); }
const DeviceDepthState* GfxDeviceMetalBase::CreateDepthState(const GfxDepthState& state) { return FindOrMakeMetalState(m_DepthStates, state); }
const DeviceStencilState* GfxDeviceMetalBase::CreateStencilState(const GfxStencilState& state) { return FindOrMakeMetalState(m_StencilStates, state); }
const DeviceRasterState* GfxDeviceMetalBase::CreateRasterState(const GfxRasterState& state) { return FindOrMakeMetalState(m_RasterStates, state); }

void GfxDeviceMetalBase::SetTextures(int stage, int count, const GfxTextureBinding* bindings)
{
    if (bindings == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        m_Bindings.SetTexture(stage, bindings[i].unit, bindings[i].samplerIndex, -1, TextureID(bindings[i].textureID));
    // Compute textures reach a compute encoder at dispatch, never the render encoder.
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder != nullptr && (stage == 1 || stage == 2))
        m_Bindings.ApplyTextures(stage, stage, encoder, false);
}

void GfxDeviceMetal::SetTextureParams(TextureID id, const GfxSamplerParams& params)
{
    SetTextureSamplerParamsMetal(id, params, params.hasMipMaps);
}

int GfxDeviceMetalBase::RenderSurfaceStructSize(bool color)
{
    return color ? int(sizeof(ColorSurfaceMetal)) : int(sizeof(DepthSurfaceMetal));
}

void GfxDeviceMetalBase::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Hosts free their display surfaces this way too, while the pass may still name them.
    ForgetActiveSurface(surface);
    ReleaseSurfaceTexturesMetal(*surface);
    GfxDevice::DeallocRenderSurface(surface);
}

bool GfxDeviceMetalBase::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    // Colour surfaces arrive with a graphics format; Metal's pixel format comes from its
    // render-texture format.
    const bool known = format > 0 && uint32_t(format) < kGraphicsFormatTableSize;
    if (!known || GetRenderTextureFormat(GraphicsFormat(format)) >= kRenderTextureFormatCount)
    {
        ErrorString(FormatString("Metal: graphics format %d has no Metal render target format", format).c_str());
        surface->flags |= kSurfaceCreateFailed;
        return true;
    }
    if (surface->dimension == 6)
    {
        ErrorString("Metal: cube array render textures are not supported");
        surface->flags |= kSurfaceCreateFailed;
        return true;
    }
    // Only render textures make colour surfaces through the device; display surfaces are made
    // by the host.
    static_cast<ColorSurfaceMetal*>(surface)->ownedByRenderTexture = true;
    SettleSurfaceSampleCountMetal(*surface);
    CreateColorSurfaceTexturesMetal(*surface, format, 0, 0);
    return true;
}

bool GfxDeviceMetalBase::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat)
{
    if (surface->dimension == 6)
    {
        ErrorString("Metal: cube array render textures are not supported");
        surface->flags |= kSurfaceCreateFailed;
        return true;
    }
    SettleSurfaceSampleCountMetal(*surface);
    CreateDepthSurfaceTexturesMetal(*surface, depthFormat, 0, 0);
    return true;
}

void GfxDeviceMetalBase::ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale)
{
    if (surface != nullptr && GetGraphicsCaps().hasDynamicResolution)
        ResizeScaledSurfaceMetal(*surface, widthScale, heightScale);
}

void GfxDeviceMetalBase::ForgetActiveSurface(const RenderSurfaceBase* surface)
{
    for (RenderSurfaceBase*& color : m_Context.setup.color)
        if (color == surface)
            color = nullptr;
    if (m_Context.setup.depth == surface)
        m_Context.setup.depth = nullptr;
}

void GfxDeviceMetalBase::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    ForgetActiveSurface(surface);
    DestroySurfaceTexturesMetal(*surface);
}

void GfxDeviceMetalBase::AliasRenderSurfacePlatform(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination != nullptr && source != nullptr && destination != source)
        CopySurfaceTexturesMetal(*destination, *source);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
        return;
    ColorSurfaceMetal& from = *static_cast<ColorSurfaceMetal*>(source);
    ColorSurfaceMetal& to = *static_cast<ColorSurfaceMetal*>(destination);
    MTLTexture* sourceTexture = from.resolveTexture != nullptr ? from.resolveTexture : from.texture;
    if ((from.flags & kSurfaceCreateMemoryless) != 0)
    {
        AssignRetained(to.texture, sourceTexture);
        RegisterTextureMetal(to.textureID, sourceTexture);
        return;
    }
    if (from.ownedByRenderTexture)
    {
        // The pass that renders the source resolves it itself; outside that pass the resolve
        // texture may never have been filled, so nothing is copied.
        if (MTLTexture* resolved = m_Context.GetResolveTexture(source))
        {
            AssignRetained(to.texture, resolved);
            RegisterTextureMetal(to.textureID, resolved);
        }
        return;
    }
    if (sourceTexture == nullptr || to.texture == nullptr)
        return;
    m_Context.SetResolveFlagForSurface(source, true);
    EndCurrentRenderPass(true);
    if (MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder())
    {
        blit->copyFromTexture(sourceTexture, 0, 0, {0, 0, 0}, {from.width, from.height, 1}, to.texture, 0, 0, {0, 0, 0});
        blit->endEncoding();
    }
}

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase* destination)
{
    // Always from the active depth surface, whichever colour surface the caller names.
    const RenderSurfaceBase* depth = m_Context.setup.depth;
    MTLTexture* source = SurfaceTextureMetal(depth);
    MTLTexture* target = SurfaceTextureMetal(destination);
    if (source == nullptr || target == nullptr)
        return;
    EndCurrentRenderPass(true);
    if (MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder())
    {
        blit->copyFromTexture(source, 0, 0, {0, 0, 0}, {depth->width, depth->height, 1}, target, 0, 0, {0, 0, 0});
        blit->endEncoding();
    }
}

void GfxDeviceMetalBase::SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID)
{
    MTLTexture* texture = SurfaceTextureMetal(surface);
    if (surface->textureID != 0 && texture != nullptr)
        RegisterTextureMetal(surface->textureID, texture);
}

void GfxDeviceMetalBase::SetSurfaceFlags(RenderSurfaceBase* surface, uint32_t resolveFlags)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal& record = *static_cast<RenderSurfaceMetal*>(surface);
    // A bound surface cannot turn single-sampled under the open pass without memoryless targets.
    if ((resolveFlags & 4) != 0 && !GetGraphicsCaps().metal.hasMemorylessRenderTargets && record.texture != nullptr)
    {
        bool bound = SurfaceTextureMetal(m_Context.setup.depth) == record.texture;
        for (int i = 0; i < 8; ++i)
            bound = bound || SurfaceTextureMetal(m_Context.setup.color[i]) == record.texture;
        if (bound)
            resolveFlags &= ~4u;
    }
    record.resolveFlags = resolveFlags;
}

namespace
{
void LabelTextureMetal(MTLTexture* texture, const char* name, bool multisampled)
{
    if (texture != nullptr)
        texture->setLabel(FormatString("%s%s", name, multisampled ? " MSAA" : "").c_str());
}

void LabelResolvedTextureMetal(MTLTexture* texture, const MTLTexture* labelled)
{
    if (texture != nullptr && labelled != nullptr)
        texture->setLabel(labelled->label() + " resolved");
}
} // namespace

void GfxDeviceMetal::SetTextureName(TextureID id, const char* name)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr || record->texture == nullptr || name == nullptr)
        return;
    LabelTextureMetal(record->texture, name, record->texture->sampleCount() >= 2);
    LabelResolvedTextureMetal(record->resolveTexture, record->texture);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || (surface->flags & kSurfaceCreateFailed) != 0)
        return;
    const bool multisampled = surface->samples > 1;
    if (surface->colorSurface)
    {
        ColorSurfaceMetal& color = *static_cast<ColorSurfaceMetal*>(surface);
        LabelTextureMetal(color.texture, name, multisampled);
        LabelResolvedTextureMetal(color.resolveTexture, color.texture);
        return;
    }
    DepthSurfaceMetal& depth = *static_cast<DepthSurfaceMetal*>(surface);
    LabelTextureMetal(depth.texture, name, multisampled);
    LabelTextureMetal(depth.stencilTexture, name, multisampled);
    LabelResolvedTextureMetal(depth.depthResolveTexture, depth.texture);
    LabelResolvedTextureMetal(depth.stencilResolveTexture, depth.stencilTexture);
}

void GfxDeviceMetalBase::RegisterNativeTexture(TextureID id, void* nativeTexture)
{
    RegisterTextureMetal(id, static_cast<MTLTexture*>(nativeTexture));
}

void GfxDeviceMetal::UploadTexture2DSubData(TextureID id, const uint8_t* data, int size, int mipLevel, int x, int y, int width, int height, uint32_t,
                                            int format)
{
    UpdateTextureRegionMetal(id, data, size_t(size > 0 ? size : 0), mipLevel, x, y, width, height, UploadFormatOfGraphicsFormatMetal(format).textureFormat);
}

void GfxDeviceMetal::UploadTexture2D(TextureID id, int dimension, const uint8_t* data, int size, int width, int height, int format, int mipCount,
                                     uint32_t)
{
    if (width == 0 || height == 0)
        return;
    const UploadFormatMetal upload = UploadFormatOfGraphicsFormatMetal(format);
    UploadTextureMetal(m_Bindings.PendingNativeCopies(), id, dimension, upload.textureFormat, data, size_t(size > 0 ? size : 0), 0, width, height, 1, mipCount,
                       upload.colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(TextureID id, const uint8_t* data, int faceSize, int size, int format, int mipCount, uint32_t)
{
    const size_t face = size_t(faceSize > 0 ? faceSize : 0);
    const UploadFormatMetal upload = UploadFormatOfGraphicsFormatMetal(format);
    UploadTextureMetal(m_Bindings.PendingNativeCopies(), id, 4, upload.textureFormat, data, face * 6, face, size, size, 1, mipCount, upload.colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID id, const uint8_t* data, int, int width, int height, int depth, int format, int mipCount, uint32_t)
{
    // Always linear. The caller hands the whole chain without its size: take the size the chain needs.
    const int32_t textureFormat = UploadFormatOfGraphicsFormatMetal(format).textureFormat;
    size_t chainBytes = 0;
    for (int level = 0; level < (mipCount > 0 ? mipCount : 1) && level < 32; ++level)
    {
        const int w = width >> level > 0 ? width >> level : 1, h = height >> level > 0 ? height >> level : 1, d = depth >> level > 0 ? depth >> level : 1;
        chainBytes += size_t(ComputeTextureFormatImageSize(w, h, textureFormat)) * size_t(d);
    }
    UploadTextureMetal(m_Bindings.PendingNativeCopies(), id, 3, textureFormat, data, chainBytes, 0, width, height, depth, mipCount, 0);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID id, const uint8_t* data, int elementSize, int width, int height, int depth, int format,
                                          int mipCount, uint32_t)
{
    const size_t element = size_t(elementSize > 0 ? elementSize : 0);
    const UploadFormatMetal upload = UploadFormatOfGraphicsFormatMetal(format);
    UploadTextureMetal(m_Bindings.PendingNativeCopies(), id, 5, upload.textureFormat, data, element * size_t(depth > 0 ? depth : 0), element, width, height,
                       depth, mipCount, upload.colorSpace);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID id, const uint8_t* data, int elementSize, int width, int count, int format, int mipCount,
                                            uint32_t)
{
    const size_t element = size_t(elementSize > 0 ? elementSize : 0);
    const UploadFormatMetal upload = UploadFormatOfGraphicsFormatMetal(format);
    UploadTextureMetal(m_Bindings.PendingNativeCopies(), id, 6, upload.textureFormat, data, element * size_t(count > 0 ? count : 0), element, width, width,
                       count, mipCount, upload.colorSpace);
}

void* GfxDeviceMetalBase::GetNativeGfxDevice()
{
    return GetSystemMetalDevice();
}

void GfxDeviceMetalBase::SetFrameScaleInfo(const FrameScaleInfo* info)
{
    static_assert(sizeof(FrameScaleInfo) == 3 * sizeof(int32_t), "the marker is three 32-bit values");
    m_FrameTimingMetal->SetMarker(reinterpret_cast<const int32_t*>(info));
}

void GfxDeviceMetalBase::OnPassEnded(void* device)
{
    GfxDeviceMetalBase* self = static_cast<GfxDeviceMetalBase*>(device);
    CopyPendingNativeTexturesMetal(self->m_Bindings.PendingNativeCopies(), self->m_Context);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // A program whose kind was never set (the Metal vertex program without code) takes no name.
    if (program == nullptr || program->stage == -1)
        return;
    GpuProgramMetal* metalProgram = dynamic_cast<GpuProgramMetal*>(program);
    if (metalProgram == nullptr)
        return;
    metalProgram->SetDebugName(name);
    if (GetGraphicsCaps().metal.hasObjectLabels && metalProgram->GetPatchKernel() != nullptr)
        metalProgram->GetPatchKernel()->setLabel(name != nullptr ? name : "");
}
