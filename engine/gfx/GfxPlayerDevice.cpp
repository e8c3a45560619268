#include "engine/gfx/GfxPlayerDevice.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
GfxPlayerDevice* s_PlayerDevice = nullptr;
}

int32_t GfxPlayerDevice::GetRendererCode() const
{
    return m_Device.GetRenderer();
}

const char* GfxPlayerDevice::CheckGpuSupport() const
{
    m_GpuSupport = GetGraphicsCaps().CheckGPUSupported(m_Device.GetRenderer(), GetActiveColorSpace());
    return m_GpuSupport.c_str();
}

bool GfxPlayerDevice::IsValidState() const
{
    return m_Device.IsValidState();
}

bool GfxPlayerDevice::HandleInvalidState()
{
    const bool recovered = m_Device.HandleInvalidState();
    if (recovered)
        EndFrameGraphicsJobs(m_Device);
    return recovered;
}

void GfxPlayerDevice::SetSRGBWrite(bool enable)
{
    m_Device.SetSRGBWrite(enable);
}

bool GfxPlayerDevice::GetSRGBWrite() const
{
    return m_Device.GetSRGBWrite();
}

void GfxPlayerDevice::BeginFrame()
{
    m_Device.BeginFrame();
}

void GfxPlayerDevice::EndFrame()
{
    m_Device.EndFrame();
}

bool GfxPlayerDevice::IsInsideFrame() const
{
    return m_Device.IsInsideFrame();
}

void GfxPlayerDevice::SetActiveDisplay(int32_t)
{
}

void GfxPlayerDevice::SetBackBufferActive()
{
    ::SetBackBufferActive(m_Device);
}

void GfxPlayerDevice::FinishRendering()
{
    m_Device.FinishRendering();
}

void GfxPlayerDevice::EndOfFrameBookkeeping()
{
    EndGraphicsJobsAt(0);
    EndFrameGraphicsJobs(m_Device);
}

void GfxPlayerDevice::SetInvertProjection(bool invert)
{
    m_Device.SetInvertProjection(invert);
}

void GfxPlayerDevice::PresentFrame(int32_t syncInterval)
{
    m_Device.PresentFrameIndexed(syncInterval);
}

int32_t GfxPlayerDevice::GetPresentMode() const
{
    return kPresentAfterDraw;
}

void GfxPlayerDevice::ResetFrameStats()
{
    m_Device.ResetFrameStats();
}

void GfxPlayerDevice::InvalidateState()
{
    m_Device.InvalidateState();
}

void GfxPlayerDevice::AcquireThreadOwnership()
{
    m_Device.AcquireThreadOwnership();
}

void GfxPlayerDevice::StopRenderThread()
{
}

void SetBackBufferActive(GfxDevice& device)
{
    GfxRenderTargetSetup setup = {};
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    setup.colorCount = setup.color[0] != nullptr ? 1 : 0;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
}

void AttachPlayerGfxDevice(GfxDevice& device)
{
    DetachPlayerGfxDevice();
    s_PlayerDevice = REDER_NEW(GfxPlayerDevice, kMemGfxDevice)(device);
    SetPlayerGfxDevice(s_PlayerDevice);
}

void DetachPlayerGfxDevice()
{
    if (s_PlayerDevice == nullptr)
        return;
    if (GetPlayerGfxDevice() == s_PlayerDevice)
        SetPlayerGfxDevice(nullptr);
    REDER_DELETE(s_PlayerDevice, kMemGfxDevice);
    s_PlayerDevice = nullptr;
}
