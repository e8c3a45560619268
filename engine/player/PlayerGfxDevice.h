// The graphics device as the player drives it: frames, presentation, the sRGB switch, displays and
// device loss. The graphics device (engine/gfx) implements it; the host creates it between the
// engine's two starts.
#pragma once
#include <cstdint>

// When the device presents a rendered frame.
enum PresentMode : int32_t
{
    kPresentBeforeUpdate = 0, // at the start of the next frame
    kPresentAfterDraw = 1,    // right after drawing
};

class PlayerGfxDevice
{
public:
    virtual ~PlayerGfxDevice() = default;

    virtual int32_t GetRendererCode() const = 0;
    // The reason this GPU cannot run the player; empty when it can.
    virtual const char* CheckGpuSupport() const = 0;

    virtual bool IsValidState() const = 0;
    // True when the lost device was recovered and the state should be checked again.
    virtual bool HandleInvalidState() = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool IsInsideFrame() const = 0;
    virtual void SetActiveDisplay(int32_t display) = 0;
    virtual void SetBackBufferActive() = 0;
    // Waits for the work queued during this frame.
    virtual void FinishRendering() = 0;
    // Releases resources whose deletion was deferred and closes the graphics-job frame.
    virtual void EndOfFrameBookkeeping() = 0;
    virtual void SetInvertProjection(bool invert) = 0;
    virtual void PresentFrame(int32_t syncInterval) = 0;
    virtual int32_t GetPresentMode() const = 0;
    virtual void ResetFrameStats() = 0;
    virtual void InvalidateState() = 0;
    // The main thread owns the device again (before it is torn down).
    virtual void AcquireThreadOwnership() = 0;
    virtual void StopRenderThread() = 0;
};

// Null until the host created a device; the player then skips its device work.
PlayerGfxDevice* GetPlayerGfxDevice();
// The device stays owned by the caller; null removes it.
void SetPlayerGfxDevice(PlayerGfxDevice* device);
