// Fixed-function state of the OpenGL ES device: state objects made once per description and
// applied against the one applied before, winding, forced culling, global depth bias and sRGB
// writes.
#include <cmath>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
bool AttachmentHasNoBuffer(const RenderSurfaceBase* surface)
{
    return surface != nullptr && SurfaceHasNoBuffer(*surface);
}
} // namespace

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return m_State.stateObjects.Blend(state);
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return m_State.stateObjects.Depth(state);
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return m_State.stateObjects.Stencil(state);
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return m_State.stateObjects.Raster(state);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const GfxRenderTargetSetup& setup = CurrentFramebufferCache().GetRequestedSetup();
    const DepthStateGLES* depth = static_cast<const DepthStateGLES*>(state);
    if (AttachmentHasNoBuffer(setup.depth) || depth == nullptr)
        depth = m_State.defaultDepthState;
    ApplyDepthState(m_State, depth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != nullptr)
        ApplyStencilState(m_State, static_cast<const StencilStateGLES*>(state), stencilRef);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr)
        return;
    const GfxRenderTargetSetup& setup = CurrentFramebufferCache().GetRequestedSetup();
    const BlendStateGLES* blend = static_cast<const BlendStateGLES*>(state);
    if (setup.colorCount > 0 && AttachmentHasNoBuffer(setup.color[0]))
        blend = BlendStateWithMask(m_State, blend, 0);
    else if (blend->sourceState.targets[0].writeMask == 0)
        blend = m_State.noColorWriteBlendState;
    ApplyBlendState(m_State, blend, GetActiveRenderTargetCount());
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    if (state != nullptr)
        m_State.requestedRasterState = static_cast<const RasterStateGLES*>(state);
    const RasterStateGLES* raster = m_State.requestedRasterState;
    if (raster == nullptr)
        return;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = raster->sourceState;
        // Truncated toward zero, as the bias is an integer in the description.
        biased.depthBias = int32_t(std::trunc(m_GlobalDepthBias + float(raster->sourceState.depthBias)));
        biased.slopeDepthBias = m_GlobalSlopeDepthBias + raster->sourceState.slopeDepthBias;
        raster = m_State.stateObjects.Raster(biased);
    }
    if (m_ForcedCullMode != -1)
    {
        GfxRasterState forced = raster->sourceState;
        forced.cullMode = m_ForcedCullMode;
        raster = m_State.stateObjects.Raster(forced);
    }
    const RasterStateGLES* old = m_State.currentRasterState;
    if (raster == old)
        return;
    m_State.currentRasterState = raster;
    const GfxRasterState& now = raster->sourceState;
    if (old == nullptr || old->sourceState.cullMode != now.cullMode)
        m_Api.SetCullMode(uint32_t(now.cullMode));
    if (GetGraphicsCapsGLES().hasDepthClamp && (old == nullptr || old->sourceState.depthClip != now.depthClip))
    {
        if (now.depthClip)
            m_Api.Disable(kGLDepthClamp);
        else
            m_Api.Enable(kGLDepthClamp);
    }
    if (old == nullptr || old->sourceState.slopeDepthBias != now.slopeDepthBias || float(old->sourceState.depthBias) != float(now.depthBias))
    {
        m_Api.gl.glPolygonOffset(now.slopeDepthBias, float(now.depthBias));
        if (now.slopeDepthBias != 0.0f || now.depthBias != 0)
            m_Api.Enable(kGLPolygonOffsetFill);
        else
            m_Api.Disable(kGLPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_StateDirty = true;
    SetRasterState(nullptr);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool flip)
{
    if (flip == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = flip;
    m_StateDirty = true;
    ApplyWinding();
}

void GfxDeviceGLES::SetOddNegativeScale(bool odd)
{
    if (odd == m_State.frontFaceFlip)
        return;
    m_State.frontFaceFlip = odd;
    ApplyWinding();
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    m_State.srgbWriteRequested = enable;
    ReevaluateSRGBWrite();
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    return GetGraphicsCaps().hasSRGBReadWrite && GetGraphicsCapsGLES().hasFramebufferSRGBControl && m_State.srgbWriteRequested;
}

void GfxDeviceGLES::ReevaluateSRGBWrite()
{
    if (!GetGraphicsCaps().hasSRGBReadWrite)
        return;
    const bool linearRefused = GetGraphicsCapsGLES().noSRGBWriteToLinearTargets && m_State.targetIsLinear >= 1;
    const int32_t wanted = m_State.srgbWriteRequested && !linearRefused ? 1 : 0;
    if (wanted == m_State.srgbWriteActive)
        return;
    if (GetGraphicsCapsGLES().hasFramebufferSRGBControl)
    {
        if (wanted)
            m_Api.Enable(kGLFramebufferSRGB);
        else
            m_Api.Disable(kGLFramebufferSRGB);
    }
    m_State.srgbWriteActive = wanted;
}
