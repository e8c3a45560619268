// The player's view of the graphics device (PlayerGfxDevice), answered by the main device.
#pragma once
#include <string>
#include "engine/player/PlayerGfxDevice.h"

class GfxDevice;

class GfxPlayerDevice : public PlayerGfxDevice
{
public:
    explicit GfxPlayerDevice(GfxDevice& device) : m_Device(device) {}

    int32_t GetRendererCode() const override;
    const char* CheckGpuSupport() const override;
    bool IsValidState() const override;
    bool HandleInvalidState() override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    void BeginFrame() override;
    void EndFrame() override;
    bool IsInsideFrame() const override;
    void SetActiveDisplay(int32_t display) override;
    void SetBackBufferActive() override;
    void FinishRendering() override;
    void EndOfFrameBookkeeping() override;
    void SetInvertProjection(bool invert) override;
    void PresentFrame(int32_t syncInterval) override;
    int32_t GetPresentMode() const override;
    void ResetFrameStats() override;
    void InvalidateState() override;
    void AcquireThreadOwnership() override;
    void StopRenderThread() override;

private:
    GfxDevice& m_Device;
    mutable std::string m_GpuSupport;
};

// Makes the device's back-buffer surfaces the render targets.
void SetBackBufferActive(GfxDevice& device);
// Hands the device to the player (start-up) and takes it back (shutdown).
void AttachPlayerGfxDevice(GfxDevice& device);
void DetachPlayerGfxDevice();
