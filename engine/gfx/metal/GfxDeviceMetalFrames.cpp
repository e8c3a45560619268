// Frame boundaries: each present commits the frame's command buffer with a handler that publishes
// the finished frame and frees one of the four frame slots, then the next frame begins.
#include <cstring>
#include "engine/core/system/TimeTicks.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/player/PlayerSettings.h"

namespace
{
const MetalDisplayFrameHost* s_MetalDisplayFrameHost = nullptr;

// 100-ns ticks since 1 January 1970.
int64_t FrameTimeNowMetal()
{
    return GetCurrentTimeTicks() - 621355968000000000;
}
} // namespace

void GfxDeviceMetalBase::FinishFrameSubmission()
{
    m_Pacing->semaphore.WaitForSignal();
    if (MTLCommandBuffer* buffer = m_Context.GetCommandBuffer())
    {
        const int32_t frame = m_FrameCounter.load();
        std::shared_ptr<FramePacingMetal> pacing = m_Pacing;
        buffer->addCompletedHandler([pacing, frame](MTLCommandBuffer*) {
            // The published number only grows, whatever order handlers run in.
            int32_t last = pacing->lastCompletedFrame.load();
            while (frame > last && !pacing->lastCompletedFrame.compare_exchange_weak(last, frame))
            {
            }
            pacing->semaphore.Signal(1);
        });
    }
    else
    {
        m_Pacing->semaphore.Signal(1);
    }
    ResetFrameScratch();
    m_Context.SubmitCommandBuffer(0);
}

void GfxDeviceMetalBase::FinishConstantBufferWrites()
{
    if (m_Constants == nullptr)
        return;
    m_Constants->RecordUsage();
    m_Constants->CloseChunks();
}

void GfxDeviceMetalBase::OnBeforeCommit(void* device)
{
    static_cast<GfxDeviceMetalBase*>(device)->FinishConstantBufferWrites();
}

void GfxDeviceMetalBase::ResetFrameScratch()
{
    m_DrawScratch->Update();
    m_TessellationScratch->Update();
    FreeRetiredScratchChunks(m_RetiredScratchChunks, m_FrameClock, false);
    m_Constants->Reset();
}

void GfxDeviceMetalBase::BeginNextFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_FrameCounter.fetch_add(1);
    m_Context.EnsureCommandBuffer();
    if (color != nullptr && depth != nullptr)
        SetBackBufferColorDepthSurface(color, depth);
    else
    {
        // The device's own back buffer renders into the main display's next drawable.
        static_cast<ColorSurfaceMetal*>(m_BackBufferColor)->displaySurface = HostMainDisplaySurface();
        EndCurrentRenderPass(false);
    }
    m_BackBufferColor->loadAction = kLoadActionClear;
    m_BackBufferDepth->loadAction = kLoadActionClear;
    if (GetGraphicsCaps().metal.hasDepthResolve)
    {
        static_cast<RenderSurfaceMetal*>(m_BackBufferColor)->resolveFlags = 0;
        static_cast<RenderSurfaceMetal*>(m_BackBufferDepth)->resolveFlags = 0;
    }
    // Through the graphics layer: its active face, mip and slice follow the back buffer; the
    // surfaces' one-shot clears go with the setup.
    RenderSurfaceBase* backBuffer = m_BackBufferColor;
    SetRenderTargetsFromSurfaces(*this, 1, &backBuffer, m_BackBufferDepth, 0, -1, 0, 0);
}

namespace
{
bool FrameTimingStatsEnabledMetal()
{
    const PlayerSettings* settings = FindPlayerSettings();
    return settings != nullptr && settings->enableFrameTimingStats;
}
} // namespace

void GfxDeviceMetalBase::BeginFrame()
{
    m_InsideFrame = true;
    m_StateDirty = true;
    if (FrameTimingStatsEnabledMetal())
        m_FrameTimingMetal->StampFrameStart(FrameTimeNowMetal());
}

void GfxDeviceMetalBase::EndFrame()
{
    m_InsideFrame = false;
    m_StateDirty = true;
    if (FrameTimingStatsEnabledMetal())
        m_FrameTimingMetal->StampFrameEnd(FrameTimeNowMetal());
}

// Works on the current Metal device, whichever object it is asked on.
void GfxDeviceMetalBase::FlushPendingState()
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr)
        return;
    device->EndCurrentRenderPass(false);
    device->FinishFrameSubmission();
    device->ResetFrameScratch();
}

void GfxDeviceMetalBase::FinishRendering()
{
    EndCurrentRenderPass(true);
    m_Context.SubmitCommandBuffer(0);
}

void GfxDeviceMetalBase::AddCompletedHandler(void (*handler)(void* data), void* data)
{
    if (handler == nullptr)
        return;
    EndCurrentRenderPass(true);
    m_Context.EnsureCommandBuffer();
    if (MTLCommandBuffer* buffer = m_Context.GetCommandBuffer())
        buffer->addCompletedHandler([handler, data](MTLCommandBuffer*) { handler(data); });
    else
        handler(data);
}

void AddCompletedHandlerMetal(void (*handler)(void* data), void* data)
{
    if (GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal())
        device->AddCompletedHandler(handler, data);
    else if (handler != nullptr)
        handler(data);
}

void GfxDeviceMetal::PresentFrame()
{
    EndCurrentRenderPass(false);
    m_FrameTimingMetal->AdvanceForPresent(FrameTimeNowMetal());
    // The host presents its displays during the call, on PlayerMetalCurrentCommandBuffer.
    const RederFrameStats stats = HostFrameStatsOf(m_Stats);
    HostNotifyPresent(&stats);
    HostPresentDrawable(m_Context.GetCommandBuffer());
    FinishFrameSubmission();
    if (s_MetalDisplayFrameHost == nullptr)
    {
        BeginNextFrame(nullptr, nullptr);
        return;
    }
    s_MetalDisplayFrameHost->endFrame();
    s_MetalDisplayFrameHost->startFrame();
    BeginNextFrame(ResolveToBackEndSurface(s_MetalDisplayFrameHost->mainColorSurface()),
                   ResolveToBackEndSurface(s_MetalDisplayFrameHost->mainDepthSurface()));
}

void SetMetalDisplayFrameHost(const MetalDisplayFrameHost* host)
{
    s_MetalDisplayFrameHost = host;
}

void SetMainDisplayRenderTargetMetal()
{
    if (s_MetalDisplayFrameHost != nullptr && s_MetalDisplayFrameHost->setMainDisplayRenderTarget != nullptr)
        s_MetalDisplayFrameHost->setMainDisplayRenderTarget();
}

void GfxDeviceMetal::SubmitAndWait()
{
    // Waits for the GPU, unlike a plain submit.
    SubmitMetalCommandsAndWait(2);
    m_Context.EnsureCommandBuffer();
}

void GfxDeviceMetalBase::SubmitMetalCommandsAndWait(int waitMode)
{
    EndCurrentRenderPass(true);
    m_Context.SubmitCommandBuffer(waitMode);
}

MTLCommandBuffer* PlayerMetalCurrentCommandBuffer()
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    MTLCommandBuffer* buffer = device != nullptr ? device->GetCommandContext().GetCommandBuffer() : nullptr;
    if (buffer != nullptr)
    {
        buffer->retain();
        MetalAutorelease(buffer);
    }
    return buffer;
}
