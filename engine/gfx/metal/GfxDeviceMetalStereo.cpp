// Single-pass stereo on the Metal device: the stereo support's viewport, scissor, eye-constant and
// draw operations.
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"

void SinglePassStereoMetal::SetViewport(const RectInt& rect)
{
    // Already in device coordinates.
    m_Device.SetViewportRect(rect);
}

void SinglePassStereoMetal::InvalidateState()
{
    m_Device.m_ScissorEnabled = true;
}

void SinglePassStereoMetal::SetScissorRect(const RectInt& rect)
{
    m_Device.SetScissorRectangle(FlipRectForSurface(m_Device.GetActiveRenderColorSurface(0), rect));
}

void SinglePassStereoMetal::UploadConstantBuffers(int eye, int flags)
{
    ConstantBufferStateMetal& constants = *m_Device.m_Constants;
    const int eyeIndex = constants.GetStereoEyeIndexBinding(), globals = constants.GetStereoGlobalsBinding();
    // Programs without stereo buffers read nothing of it.
    if (eyeIndex < 0 && globals < 0)
        return;
    if (eyeIndex >= 0)
    {
        const uint32_t value = eye == 2 ? 0u : uint32_t(eye);
        constants.Write(eyeIndex, 0, &value, sizeof(value));
    }
    if ((flags & 1) == 0 && globals >= 0)
    {
        const StereoGlobalsBlock& block = m_Device.GetSinglePassStereoState().GetBlock(eye == 2 ? 0 : 1);
        constants.Write(globals, 0, &block, sizeof(block));
    }
    constants.FlushSpecialConstantBuffers(m_Device.StageBinderMetal());
    constants.BindAll(m_Device.StageBinderMetal());
}

void SinglePassStereoMetal::Draw(const StereoDrawArgs* args, bool instanced)
{
    if (args != nullptr && args->encode)
        args->encode(instanced ? 1u : 0u);
}

void GfxDeviceMetalBase::AfterDrawCall()
{
    GetSinglePassStereoState().AfterDraw();
}
