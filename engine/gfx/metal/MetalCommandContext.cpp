#include "engine/gfx/metal/MetalCommandContext.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/FrameTimingManagerMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/player/PlayerSettings.h"

MTLStoreAction ChooseStoreAction(int hint, uint32_t surfaceFlags, MTLStorageMode storageMode, bool hasResolve, bool resolvedAtBegin)
{
    const bool memorylessTargets = GetGraphicsCaps().metal.hasMemorylessRenderTargets;
    if ((surfaceFlags & kSurfaceCreateMemoryless) != 0 && !memorylessTargets)
        hint = kStoreActionStore;
    if (hasResolve)
    {
        if (storageMode == MTLStorageModeMemoryless || hint == kStoreActionDontCare)
            return MTLStoreActionMultisampleResolve;
        if (resolvedAtBegin || hint == kStoreActionStore || hint == kStoreActionStoreAndResolve)
            return memorylessTargets ? MTLStoreActionStoreAndMultisampleResolve : MTLStoreActionMultisampleResolve;
        return MTLStoreActionMultisampleResolve;
    }
    return hint >= kStoreActionStore && hint <= kStoreActionStoreAndResolve ? MTLStoreActionStore : MTLStoreActionDontCare;
}

void MetalCommandContext::EnsureCommandBuffer()
{
    MTLCommandQueue* queue = HostMainDisplayCommandQueue();
    if (m_Queue && m_CommandBuffer && queue != m_Queue.Get())
        SubmitCommandBuffer(0);
    m_Queue.Reset(queue);
    if (!m_CommandBuffer && m_Queue)
    {
        m_CommandBuffer.Reset(m_Queue->commandBuffer());
        AttachGPUTimeHandler(m_CommandBuffer.Get());
    }
}

void MetalCommandContext::AttachGPUTimeHandler(MTLCommandBuffer* buffer)
{
    // Only a player built with frame timing statistics pays for a handler on every buffer.
    const PlayerSettings* settings = FindPlayerSettings();
    if (buffer == nullptr || m_FrameTiming == nullptr || settings == nullptr || !settings->enableFrameTimingStats)
        return;
    std::shared_ptr<FrameTimingManagerMetal> timing = m_FrameTiming;
    buffer->addCompletedHandler([timing](MTLCommandBuffer* done) { timing->AddGPUTime(done->GPUEndTime() - done->GPUStartTime()); });
}

void MetalCommandContext::SubmitCommandBuffer(int waitMode)
{
    if (!m_CommandBuffer)
        return;
    EndComputeEncoder();
    if (m_BeforeCommitCallback != nullptr)
        m_BeforeCommitCallback(m_BeforeCommitUserData);
    auto wait = [waitMode](MTLCommandBuffer* buffer) {
        if (waitMode == 1)
            buffer->waitUntilScheduled();
        else if (waitMode == 2)
            buffer->waitUntilCompleted();
    };
    if (m_PrePassCommandBuffer)
    {
        m_PrePassCommandBuffer->commit();
        wait(m_PrePassCommandBuffer.Get());
    }
    m_CommandBuffer->enqueue();
    m_CommandBuffer->commit();
    wait(m_CommandBuffer.Get());
    m_PrePassCommandBuffer.Reset();
    m_CommandBuffer.Reset();
}

void MetalCommandContext::BeginRenderEncoder(const MTLRenderPassDescriptor& descriptor, bool rendersToBackBuffer)
{
    m_Descriptor = descriptor;
    m_RendersToBackBuffer = rendersToBackBuffer;
    for (int i = 0; i < 8; ++i)
        m_ResolveFlags[i] = i < setup.colorCount && descriptor.colorAttachments[i].resolveTexture != nullptr;
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    m_RenderEncoder.Reset(m_CommandBuffer->renderCommandEncoderWithDescriptor(descriptor));
    m_PassOpen = true;
}

void MetalCommandContext::EndRenderPass()
{
    if (!m_PassOpen)
        return;
    if (GetGraphicsCaps().metal.hasDeferredStoreActions && m_RenderEncoder)
    {
        for (int i = 0; i < setup.colorCount && i < 8; ++i)
        {
            const MTLRenderPassColorAttachmentDescriptor& attachment = m_Descriptor.colorAttachments[i];
            if (attachment.storeAction != MTLStoreActionUnknown || attachment.texture == nullptr)
                continue;
            const uint32_t flags = setup.color[i] != nullptr ? setup.color[i]->flags : 0;
            m_RenderEncoder->setColorStoreAction(ChooseStoreAction(setup.colorStoreAction[i], flags, attachment.texture->storageMode(),
                                                                   attachment.resolveTexture != nullptr, m_ResolveFlags[i]),
                                                 uint64_t(i));
        }
        if (m_Descriptor.depthAttachment.texture != nullptr && m_Descriptor.depthAttachment.storeAction == MTLStoreActionUnknown)
        {
            const MTLStoreAction action = m_Descriptor.depthAttachment.resolveTexture != nullptr ? MTLStoreActionMultisampleResolve
                                          : setup.depthStoreAction == kStoreActionDontCare     ? MTLStoreActionDontCare
                                                                                               : MTLStoreActionStore;
            m_RenderEncoder->setDepthStoreAction(action);
        }
        if (m_Descriptor.stencilAttachment.texture != nullptr && m_Descriptor.stencilAttachment.storeAction == MTLStoreActionUnknown)
            m_RenderEncoder->setStencilStoreAction(setup.depthStoreAction == kStoreActionDontCare ? MTLStoreActionDontCare : MTLStoreActionStore);
    }
    m_Descriptor = MTLRenderPassDescriptor();
    if (m_RenderEncoder)
        m_RenderEncoder->endEncoding();
    m_RenderEncoder.Reset();
    if (m_CommitAfterPass)
    {
        SubmitCommandBuffer(0);
        EnsureCommandBuffer();
        m_CommitAfterPass = false;
    }
    m_PassOpen = false;
    if (m_PassEndCallback != nullptr)
        m_PassEndCallback(m_PassEndUserData);
}

void MetalCommandContext::SetResolveFlagForSurface(const RenderSurfaceBase* surface, bool value)
{
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        if (setup.color[i] == surface)
            m_ResolveFlags[i] = value;
    }
}

MTLTexture* MetalCommandContext::GetResolveTexture(const RenderSurfaceBase* surface) const
{
    if (!m_PassOpen)
        return nullptr;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        if (setup.color[i] == surface)
            return m_Descriptor.colorAttachments[i].resolveTexture;
    }
    return nullptr;
}

MTLBlitCommandEncoder* MetalCommandContext::GetBlitEncoder()
{
    EnsureCommandBuffer();
    return m_CommandBuffer ? m_CommandBuffer->blitCommandEncoder() : nullptr;
}

MTLComputeCommandEncoder* MetalCommandContext::GetPrePassComputeEncoder()
{
    if (m_ComputeEncoder)
        return m_ComputeEncoder.Get();
    if (!m_PrePassCommandBuffer)
    {
        EnsureCommandBuffer();
        if (!m_Queue)
            return nullptr;
        m_PrePassCommandBuffer.Reset(m_Queue->commandBuffer());
        m_PrePassCommandBuffer->enqueue();
        AttachGPUTimeHandler(m_PrePassCommandBuffer.Get());
    }
    m_ComputeEncoder.Reset(m_PrePassCommandBuffer->computeCommandEncoder());
    return m_ComputeEncoder.Get();
}

void MetalCommandContext::EnsureComputeEncoder()
{
    EnsureCommandBuffer();
    if (!m_ComputeEncoder && m_CommandBuffer)
        m_ComputeEncoder.Reset(m_CommandBuffer->computeCommandEncoder());
}

void MetalCommandContext::EndComputeEncoder()
{
    if (!m_ComputeEncoder)
        return;
    m_ComputeEncoder->endEncoding();
    m_ComputeEncoder.Reset();
}
