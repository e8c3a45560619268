// A player device for the player's own tests: accepts every call, is never lost and counts the
// frames it presents. The engine's real devices live above the player (engine/gfx).
#pragma once
#include <cstdint>
#include "engine/player/PlayerGfxDevice.h"

class StubPlayerGfxDevice : public PlayerGfxDevice
{
public:
    int32_t GetRendererCode() const override { return 4; }
    const char* CheckGpuSupport() const override { return ""; }
    bool IsValidState() const override { return true; }
    bool HandleInvalidState() override { return true; }
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void SetActiveDisplay(int32_t) override {}
    void SetBackBufferActive() override {}
    void FinishRendering() override {}
    void EndOfFrameBookkeeping() override {}
    void SetInvertProjection(bool) override {}
    void PresentFrame(int32_t) override { ++m_PresentedFrames; }
    int32_t GetPresentMode() const override { return kPresentAfterDraw; }
    void ResetFrameStats() override {}
    void InvalidateState() override {}
    void AcquireThreadOwnership() override {}
    void StopRenderThread() override {}

    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames; }

private:
    bool m_SRGBWrite = false;
    bool m_InsideFrame = false;
    uint64_t m_PresentedFrames = 0;
};
