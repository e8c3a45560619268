// Creation, initialisation, contexts, state reset, plug-in brackets, thread hand-over and the
// operations that only forward to GL; buffers in CPU memory until the GL buffers come.
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include <cstring>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/DeferredPresentGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/TransformFeedbackSkinningGLES.h"
#include "engine/player/GraphicsDeviceEvents.h"

namespace
{
constexpr const char* kContextLevelNames[12] = {
    " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>",
    " <OpenGL 4.0>", " <OpenGL 4.1>", " <OpenGL 4.2>", " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>",
};
constexpr const char* kClampedContextLevelNames[12] = {
    " <OpenGL ES 2.0 (no extensions)>", " <OpenGL ES 3.0 (no extensions)>", " <OpenGL ES 3.1 (no extensions)>",
    " <OpenGL ES 3.1 AEP (no extensions)>", " <OpenGL 3.2 (no extensions)>", " <OpenGL 3.3 (no extensions)>",
    " <OpenGL 4.0 (no extensions)>", " <OpenGL 4.1 (no extensions)>", " <OpenGL 4.2 (no extensions)>",
    " <OpenGL 4.3 (no extensions)>", " <OpenGL 4.4 (no extensions)>", " <OpenGL 4.5 (no extensions)>",
};

GfxDeviceRenderer RendererOfLevel(int level, GfxDeviceRenderer previous)
{
    if (level == 1)
        return kGfxRendererOpenGLES20;
    if (level >= 2 && level <= 4)
        return kGfxRendererOpenGLES3x;
    if (level >= 5 && level <= 12)
        return kGfxRendererOpenGLCore;
    return previous;
}
} // namespace

const char* GetContextLevelName(int level)
{
    if (level < 1 || level > 12)
        return " <OpenGL>";
    return HasCommandLineSwitch("force-clamped") ? kClampedContextLevelNames[level - 1] : kContextLevelNames[level - 1];
}

int ContextLevelForRenderer(int renderer)
{
    if (renderer == kGfxRendererOpenGLES20)
        return 1;
    if (renderer == kGfxRendererOpenGLCore)
        return 12;
    switch (HostSelectedRenderingApi())
    {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 4;
    }
}

GfxDevice* CreateGfxDeviceGLES(int renderer)
{
    GfxDeviceGLES* device = REDER_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(ContextLevelForRenderer(renderer)))
    {
        REDER_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

GfxDeviceGLES::GfxDeviceGLES() : GfxThreadableDevice(kMemGfxDevice)
{
    m_FrameTiming = m_FrameTimingManager.get();
    for (TextureUnitStateGLES& unit : m_State.textureUnits)
        unit.samplerKey = 0;
}

bool GfxDeviceGLES::Init(int level)
{
    if (!HostGLESAvailable() || !InitGLESFromHost(level))
    {
        ErrorString(FormatString("OpenGL ES: no GL context of level%s could be made", GetContextLevelName(level)).c_str());
        return false;
    }
    m_Api.deviceState = &m_State;
    m_State.api = &m_Api;
    m_Contexts = new GLContextListGLES();
    m_Api.Init(level);
    m_Renderer = RendererOfLevel(level, m_Renderer);

    SetActiveContext(reinterpret_cast<void*>(uintptr_t(kMasterGLContext)));
    m_Api.InsertDebugMessage("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    PrintConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n", level <= 4 ? " ES " : " ",
                 gles.glMajorVersion, gles.glMinorVersion, GetContextLevelName(level), int32_t(uint32_t(m_Api.GetCurrentContext())));

    InitDeviceState(m_State, GetGraphicsCapsGLES());

    InvalidateState();
    GetSinglePassStereoState().Init(&m_StereoImpl, this);
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    m_UserBackfaceMode = false;
    m_StateDirty = true;
    CreateDefaultVertexBuffers();
    SetGpuProgramFactory(&CreateGlslGpuProgramGLES);
    SetGlslGpuProgramFactory(&CreateGlslGpuProgramGLESWithInfo);
    // Through the player's dispatcher, with no device object (this back end offers plug-ins none):
    // the global device is not set yet, and plug-ins ask for the renderer code it stores.
    NotifyGraphicsDeviceEvent(nullptr, GetRenderer(), kGraphicsDeviceEventInitialize);
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Contexts == nullptr)
        return;
    AcquireThreadOwnership();
    NotifyGraphicsDeviceEvent(nullptr, GetRenderer(), kGraphicsDeviceEventShutdown);
    if (GetGpuProgramFactory() == &CreateGlslGpuProgramGLES)
        SetGpuProgramFactory(nullptr);
    if (GetGlslGpuProgramFactory() == &CreateGlslGpuProgramGLESWithInfo)
        SetGlslGpuProgramFactory(nullptr);
    ReleaseBaseResources();
    REDER_DELETE(m_DynamicVBO.load(), m_MemLabel);
    m_DynamicVBO = nullptr;
    while (m_Buffers != nullptr)
        DeleteBuffer(m_Buffers);
    if (m_CounterScratch != nullptr)
        m_CounterScratch->Release();
    m_CounterScratch = nullptr;
    m_ConstantBuffers.Clear();
    for (auto& entry : computeConstantBuffers)
        entry.second->Release();
    computeConstantBuffers.clear();
    if (m_Contexts->Current() != nullptr)
        CurrentFramebufferCache().ReleaseBlitHelper();
    ReleaseTransformFeedbackPrograms(m_Api);
    vertexDeclarations.Clear();
    DataBufferPoolGLES::Destroy();
    ReleaseTextureRecordsGLES();
    if (GetGraphicsCapsGLES().hasSamplerObjects)
        for (uint32_t& sampler : m_State.samplerObjects)
            if (sampler != 0)
                m_Api.DeleteSampler(sampler);
    delete m_Contexts;
    m_Contexts = nullptr;
    ReleaseGLESHostResources();
}

FramebufferCacheGLES& GfxDeviceGLES::CurrentFramebufferCache()
{
    return m_Contexts->Current()->framebuffers;
}

void GfxDeviceGLES::ResetStateForContext()
{
    m_State.contextDefaults.defaultFramebuffer = m_Contexts->CurrentDefaultFramebuffer();
    m_State.contextDefaults.vertexArray = m_Contexts->CurrentVertexArray(m_Api);
    Invalidate(m_State);
}

void GfxDeviceGLES::ApplyWinding()
{
    m_Api.gl.glFrontFace(m_State.frontFaceFlip == m_UserBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    GraphicsContextGLES* current = m_Contexts->MakeCurrent(m_Api, &m_State, uint64_t(reinterpret_cast<uintptr_t>(context)));
    FramebufferCacheGLES& cache = current->framebuffers;
    ResetStateForContext();
    ReevaluateSRGBWrite();
    GenerateQueuedMips(m_State);
    cache.BindDefaultFramebuffer();
    m_BackBufferColor = cache.GetDefaultColorSurface();
    m_BackBufferDepth = cache.GetDefaultDepthSurface();
    cache.ResetBindings();
    cache.ProcessDestroyedSurfaces();
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.builtinMatricesDirty = true;
    ResetStateForContext();
    ApplyWinding();
    ReevaluateSRGBWrite();
    CurrentFramebufferCache().ResetBindings();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    InvalidateState();
    return true;
}

void GfxDeviceGLES::BeforePluginEvent()
{
    CurrentFramebufferCache().ApplyPendingSetup(false);
    m_Api.CheckErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 340);
}

void GfxDeviceGLES::AfterPluginEvent()
{
    m_Api.CheckErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 345);
    InvalidateState();
}

int GfxDeviceGLES::GetDeviceLevel()
{
    return int(GetGraphicsCapsGLES().contextLevel);
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Api.gl.BlendBarrier != nullptr)
        m_Api.gl.BlendBarrier();
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.Submit(0);
}

void* InsertGPUFenceSyncGLES()
{
    if (gGL == nullptr)
        return nullptr;
    if (!GetGraphicsCapsGLES().isES3OrDesktop)
    {
        gGL->Submit(1);
        return nullptr;
    }
    GLsync sync = gGL->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Submitted, so that the fence is reached without waiting for more work.
    gGL->Submit(0);
    return sync;
}

bool IsGPUFenceSyncPassedGLES(void* sync)
{
    if (sync == nullptr || gGL == nullptr)
        return true;
    const GLenum state = gGL->gl.glClientWaitSync(static_cast<GLsync>(sync), 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

void DeleteGPUFenceSyncGLES(void* sync)
{
    if (sync != nullptr && gGL != nullptr)
        gGL->gl.glDeleteSync(static_cast<GLsync>(sync));
}

void GfxDeviceGLES::SubmitAndWait()
{
    FinishDeferredPresentGLES();
    m_Api.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    HostGLContext context = HostMainDisplayEAGLContext();
    if (context == nullptr)
        context = HostRenderingEAGLContext();
    HostSetCurrentEAGLContext(context);
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (IsValidState())
        m_Api.Submit(0);
    HostSetCurrentEAGLContext(nullptr);
}

namespace
{
GfxRenderTargetSetup DefaultSetupOfCacheGLES(FramebufferCacheGLES& cache)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = cache.GetDefaultColorSurface();
    setup.colorCount = 1;
    setup.depth = cache.GetDefaultDepthSurface();
    setup.cubemapFace = -1;
    return setup;
}
} // namespace

void GfxDeviceGLES::BeginFrame()
{
    FinishDeferredPresentGLES();
    m_InsideFrame = true;
    m_StateDirty = true;
    // A frame starts on the back buffer and never loads the previous frame's contents.
    FramebufferCacheGLES& cache = CurrentFramebufferCache();
    GfxRenderTargetSetup setup = DefaultSetupOfCacheGLES(cache);
    std::memset(setup.colorLoadAction, kLoadActionDontCare, sizeof(setup.colorLoadAction));
    setup.depthLoadAction = kLoadActionDontCare;
    setup.color[0]->loadAction = kLoadActionDontCare;
    setup.depth->loadAction = kLoadActionDontCare;
    cache.RequestSetup(setup);
}

void GfxDeviceGLES::PresentFrame()
{
    // Drivers that show stale tiles of the back buffer get it cleared first.
    if (GetGraphicsCapsGLES().clearBeforePresent)
    {
        FramebufferCacheGLES& cache = CurrentFramebufferCache();
        cache.RequestSetup(DefaultSetupOfCacheGLES(cache));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        cache.ClearTarget(1u, black, 1.0f, 0);   // colour only
    }
    const RederFrameStats stats = HostFrameStatsOf(m_Stats);
    HostNotifyPresent(&stats);
}

void GfxDeviceGLES::EndFrame()
{
    CurrentFramebufferCache().DiscardAtFrameEnd(true);
    m_InsideFrame = false;
    m_StateDirty = true;
    // Buffers released this frame become reusable once the GPU is known to be past it.
    DataBufferPoolGLES::Get().AdvanceFrame();
    m_State.uploadedThisFrame = false;
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // Rectangles come from scripts: an empty, inverted or out-of-target one reads nothing.
    FramebufferCacheGLES& cache = CurrentFramebufferCache();
    const GfxRenderTargetSetup& target = cache.GetRequestedSetup();
    const RenderSurfaceBase* color = target.colorCount > 0 ? target.color[0] : nullptr;
    if (rgba32 == nullptr || color == nullptr || width <= 0 || height <= 0 || left < 0 || bottom < 0 || int64_t(left) + width > color->width ||
        int64_t(bottom) + height > color->height)
        return false;
    cache.ApplyPendingSetup(false);
    m_Api.BindFramebuffer(1, m_Api.GetFramebufferBinding(0));
    m_Api.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

