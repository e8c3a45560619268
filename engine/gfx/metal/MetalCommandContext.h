// The Metal command buffers of the device and the one encoder that may be open on them at a time.
// The frame's command buffer is made at first use; compute work that must precede rendering goes
// to a pre-pass command buffer enqueued at once, so it executes first. When a pass ends with
// deferred store actions, the store actions are chosen then.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"

class FrameTimingManagerMetal;
struct GpuProgramPerDrawMatrix;

// Where the bound programs read one built-in per-draw matrix: bit s of the mask for stage s + 1,
// with that program's entry (byte offset, constant-buffer key) and the key's binding.
struct BuiltinMatrixBindingMetal
{
    uint8_t stageMask = 0;
    const GpuProgramPerDrawMatrix* entries[5] = {};
    int32_t bindings[5] = {-1, -1, -1, -1, -1};
};

class MetalCommandContext
{
public:
    typedef void (*PassEndCallback)(void* userData);

    MetalCommandContext() = default;
    MetalCommandContext(const MetalCommandContext&) = delete;
    MetalCommandContext& operator=(const MetalCommandContext&) = delete;

    void EnsureCommandBuffer();
    // waitMode 0 none, 1 until scheduled, 2 until completed.
    void SubmitCommandBuffer(int waitMode);
    void BeginRenderEncoder(const MTLRenderPassDescriptor& descriptor, bool rendersToBackBuffer);
    void EndRenderPass();
    void SetResolveFlag(int index, bool value) { if (index >= 0 && index < 8) m_ResolveFlags[index] = value; }
    void SetResolveFlagForSurface(const RenderSurfaceBase* surface, bool value);
    MTLTexture* GetResolveTexture(const RenderSurfaceBase* surface) const;
    // A new blit encoder on the frame's command buffer; the caller ends it.
    MTLBlitCommandEncoder* GetBlitEncoder();
    MTLComputeCommandEncoder* GetPrePassComputeEncoder();
    void EnsureComputeEncoder();
    void EndComputeEncoder();
    void SetPassEndCallback(PassEndCallback callback, void* userData)
    {
        m_PassEndCallback = callback;
        m_PassEndUserData = userData;
    }
    // Runs before every commit of the frame's command buffer (the device publishes its constant
    // writes there).
    void SetBeforeCommitCallback(PassEndCallback callback, void* userData)
    {
        m_BeforeCommitCallback = callback;
        m_BeforeCommitUserData = userData;
    }
    // Added to every command buffer: completion handlers add the GPU time here. Shared, because
    // a handler may run after the device is gone.
    void SetFrameTiming(std::shared_ptr<FrameTimingManagerMetal> timing) { m_FrameTiming = std::move(timing); }

    MTLCommandBuffer* GetCommandBuffer() const { return m_CommandBuffer.Get(); }
    MTLCommandBuffer* GetPrePassCommandBuffer() const { return m_PrePassCommandBuffer.Get(); }
    MTLRenderCommandEncoder* GetRenderEncoder() const { return m_RenderEncoder.Get(); }
    // The open pass's descriptor (empty without one).
    const MTLRenderPassDescriptor& GetPassDescriptor() const { return m_Descriptor; }
    MTLComputeCommandEncoder* GetComputeEncoder() const { return m_ComputeEncoder.Get(); }
    bool IsPassOpen() const { return m_PassOpen; }
    void SetCommitAfterPass(bool commit) { m_CommitAfterPass = commit; }
    bool GetCommitAfterPass() const { return m_CommitAfterPass; }

    // Object-to-world, world-to-object, view, inverse view, projection, view-projection; rebuilt
    // whenever programs are bound, pointing into their parameters.
    BuiltinMatrixBindingMetal builtinMatrices[6];
    // The active render-target setup (the device's pass code owns its meaning).
    GfxRenderTargetSetup setup{};

private:
    void AttachGPUTimeHandler(MTLCommandBuffer* buffer);

    MetalRef<MTLCommandQueue> m_Queue;
    MetalRef<MTLCommandBuffer> m_CommandBuffer;
    MetalRef<MTLCommandBuffer> m_PrePassCommandBuffer;
    MetalRef<MTLRenderCommandEncoder> m_RenderEncoder;
    MetalRef<MTLComputeCommandEncoder> m_ComputeEncoder;
    bool m_RendersToBackBuffer = false;
    bool m_CommitAfterPass = false;
    bool m_ResolveFlags[8] = {};
    MTLRenderPassDescriptor m_Descriptor;
    bool m_PassOpen = false;
    PassEndCallback m_PassEndCallback = nullptr;
    void* m_PassEndUserData = nullptr;
    PassEndCallback m_BeforeCommitCallback = nullptr;
    void* m_BeforeCommitUserData = nullptr;
    std::shared_ptr<FrameTimingManagerMetal> m_FrameTiming;
};

// The store action of an attachment: hint is the setup's store-action code, surfaceFlags the
// surface's flags.
MTLStoreAction ChooseStoreAction(int hint, uint32_t surfaceFlags, MTLStorageMode storageMode, bool hasResolve, bool resolvedAtBegin);
