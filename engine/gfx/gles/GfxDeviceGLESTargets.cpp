// Render surfaces and targets of the OpenGL ES device, over the current context's framebuffer
// cache: surface storage, target switches, active-target queries, discards, resolves, viewport
// and scissor.
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/ReadbackGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr int32_t kApplySetupAtOnce = 0x10;
constexpr uint32_t kDepth16Format = 90;
constexpr uint32_t kDepth24Stencil8Format = 92;

RenderSurfaceGLES& AsSurfaceRecordGLES(RenderSurfaceBase* surface)
{
    return *static_cast<RenderSurfaceGLES*>(surface);
}

// Depth formats arrive as the engine's depth codes (1 16-bit, 2 24-bit with stencil), which take
// the first format the GPU renders to, or as graphics formats, kept when the GPU renders to them.
uint32_t DepthGraphicsFormat(int depthFormat)
{
    if (depthFormat == 1 || depthFormat == 2)
        return uint32_t(GetSupportedDepthFormatFallback(depthFormat));
    const uint32_t format = depthFormat >= int(kDepth16Format) && depthFormat < int(kGraphicsFormatTableSize) ? uint32_t(depthFormat)
                                                                                                          : kDepth24Stencil8Format;
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (uint32_t candidate : {format, kDepth24Stencil8Format, kDepth16Format})
        if (caps.IsFormatSupported(int(candidate), kUsageRender, 0))
            return candidate;
    return format;
}
} // namespace

void GfxDeviceGLES::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    FramebufferCacheGLES& cache = CurrentFramebufferCache();
    const bool atOnce = (setup.flags & kApplySetupAtOnce) != 0;
    if (!atOnce && RenderTargetKeyGLES(setup) == RenderTargetKeyGLES(cache.GetRequestedSetup()))
        return;
    ++m_Stats.renderTargetChanges;
    cache.RequestSetup(setup);
    if (atOnce)
        cache.ApplyPendingSetup(false);
    if (GetGraphicsCapsGLES().noSRGBWriteToLinearTargets)
    {
        bool linear = setup.colorCount <= 0 || setup.color[0] == nullptr || !setup.color[0]->backBuffer;
        for (int i = 0; i < setup.colorCount && i < 8 && linear; ++i)
            linear = setup.color[i] == nullptr || (setup.color[i]->flags & kSurfaceSRGB) == 0;
        m_State.targetIsLinear = linear ? 1 : 0;
        ReevaluateSRGBWrite();
    }
    // The new target starts with a full viewport: the eye being drawn takes its own again.
    if (m_SinglePassStereo == 1)
    {
        SinglePassStereoState& stereo = GetSinglePassStereoState();
        const int eye = stereo.GetStereoActiveEye();
        if (eye < 2)
            stereo.SetStereoViewport(eye, stereo.GetEyeViewport(eye));
    }
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil)
{
    const float rgba[4] = {color != nullptr ? color->r : 0.0f, color != nullptr ? color->g : 0.0f, color != nullptr ? color->b : 0.0f,
                           color != nullptr ? color->a : 0.0f};
    CurrentFramebufferCache().ClearTarget(clearFlags, rgba, depth, int(stencil));
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int index)
{
    const GfxRenderTargetSetup& setup = CurrentFramebufferCache().GetRequestedSetup();
    return index >= 0 && index < setup.colorCount && index < 8 ? setup.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return CurrentFramebufferCache().GetRequestedSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount()
{
    return CurrentFramebufferCache().GetRequestedSetup().colorCount;
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceBase** surface)
{
    if (surface != nullptr && *surface != nullptr)
        CurrentFramebufferCache().DiscardSurfaceContents(*surface);
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferCacheGLES& cache = CurrentFramebufferCache();
    cache.MakeDefaultFramebuffer(color, depth);
    m_BackBufferColor = cache.GetDefaultColorSurface();
    m_BackBufferDepth = cache.GetDefaultDepthSurface();
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth->backBuffer = true;
}

int GfxDeviceGLES::RenderSurfaceStructSize(bool)
{
    return int(sizeof(RenderSurfaceGLES));
}

void GfxDeviceGLES::CreateMSAAResolveTarget(RenderSurfaceBase* surface)
{
    // Renderbuffers cannot be layered: a multisampled layered surface renders into a texture.
    if (surface != nullptr && surface->textureID == 0 && surface->depth > 1 && surface->samples > 1)
        surface->textureID = CreateTextureIDAndRemember();
}

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    CreateMSAAResolveTarget(surface);
    if (format <= 0 || format >= int(kGraphicsFormatTableSize))
    {
        ErrorString(FormatString("RenderTexture: unknown colour format %d", format).c_str());
        return false;
    }
    CreateColorSurfaceGLES(m_Api, AsSurfaceRecordGLES(surface), uint32_t(format));
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int depthFormat)
{
    if (depthFormat == 0)
    {
        // No depth wanted: the record stands for the target's missing depth buffer.
        surface->flags |= kSurfaceNoBuffer;
        AsSurfaceRecordGLES(surface).refCount = nullptr;
        return true;
    }
    CreateMSAAResolveTarget(surface);
    CreateDepthSurfaceGLES(m_Api, AsSurfaceRecordGLES(surface), DepthGraphicsFormat(depthFormat));
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    CurrentFramebufferCache().DestroySurface(surface, m_Contexts);
    ReleaseSurfaceGLES(m_Api, AsSurfaceRecordGLES(surface));
}

void GfxDeviceGLES::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Hosts free their display surfaces this way, without the device's clean-up: the setups may
    // still name them, and their GL objects stay the host's, but the shared count is the device's.
    if (m_Contexts != nullptr && m_Contexts->Current() != nullptr)
        CurrentFramebufferCache().DropSurfaceFromSetups(surface);
    RenderSurfaceGLES& record = AsSurfaceRecordGLES(surface);
    if (record.refCount != nullptr && record.refCount->fetch_sub(1) == 1)
        REDER_DELETE(record.refCount, kMemGfxDevice);
    record.refCount = nullptr;
    GfxDevice::DeallocRenderSurface(surface);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || !GetGraphicsCapsGLES().hasDebugLabel || SurfaceHasNoBuffer(*surface))
        return;
    const RenderSurfaceGLES& record = AsSurfaceRecordGLES(surface);
    if (surface->textureID == 0)
    {
        if (record.renderbuffer != 0 && record.renderbuffer != kDeletedRenderbuffer)
            m_Api.SetObjectLabel(8, record.renderbuffer, name);   // a renderbuffer label
        return;
    }
    SetTextureName(surface->textureID, name);
}

void GfxDeviceGLES::SetSurfaceTextureID(RenderSurfaceBase* surface, TextureID oldID)
{
    RegisterSurfaceTextureGLES(AsSurfaceRecordGLES(surface), oldID);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        ErrorString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureGLES* texture = destination->textureID != 0 ? FindTextureGLES(destination->textureID) : nullptr;
    if (texture == nullptr || texture->name == 0)
    {
        ErrorString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    MemoryBarrierIfNeeded(m_State, texture->lastWriteTime, kBarrierFramebuffer);
    CurrentFramebufferCache().ApplyPendingSetup(false);
    ResolveColorSurfaceGLES(*this, *destination, *source);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase* depth)
{
    const TextureGLES* texture = depth != nullptr && depth->textureID != 0 ? FindTextureGLES(depth->textureID) : nullptr;
    if (texture == nullptr || texture->name == 0)
        return;
    MemoryBarrierIfNeeded(m_State, texture->lastWriteTime, kBarrierFramebuffer);
    CopyDepthIntoSurface(*this, *depth);
}

bool GfxDeviceGLES::ReadPixels(ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY)
{
    CurrentFramebufferCache().ApplyPendingSetup(false);
    return ReadPixelsGLES(*this, image, left, bottom, width, height, destinationX, destinationY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y, int width, int height)
{
    if (color == nullptr || color->backBuffer)
        return;
    CurrentFramebufferCache().ApplyPendingSetup(false);
    ++m_Stats.renderTargetChanges;
    GrabIntoTextureGLES(*this, *color, x, y, width, height);
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_State.viewport = rect;
    if (m_SinglePassStereo != 1)
        CurrentFramebufferCache().SetViewportRect(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_State.scissorEnabled)
    {
        m_Api.Enable(kGLScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissorRect = rect;
    CurrentFramebufferCache().SetScissorRect(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_State.scissorEnabled)
        return;
    m_Api.Disable(kGLScissorTest);
    m_State.scissorEnabled = false;
}
