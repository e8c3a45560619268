// Render targets and render passes: setups are stored, and the first draw, clear or shader-property
// application opens a Metal render pass whose load and store actions come from the setup, the
// surfaces and the device.
#include <algorithm>
#include <cstring>
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"

namespace
{
MTLLoadAction LoadActionMetal(uint8_t action)
{
    return action == kLoadActionClear ? MTLLoadActionClear : (action == kLoadActionDontCare ? MTLLoadActionDontCare : MTLLoadActionLoad);
}

bool IsMemorylessWithoutSupport(const RenderSurfaceBase& surface)
{
    return (surface.flags & kSurfaceCreateMemoryless) != 0 && !GetGraphicsCaps().metal.hasMemorylessRenderTargets;
}

// Level, slice and depth plane of an attachment from the setup's mip, face and slice.
template<class Attachment>
void SetAttachmentTarget(Attachment& attachment, const RenderSurfaceBase& surface, const GfxRenderTargetSetup& setup)
{
    attachment.level = 0;
    attachment.slice = 0;
    attachment.depthPlane = 0;
    if (attachment.texture == nullptr)
        return;
    const int64_t lastLevel = int64_t(attachment.texture->mipmapLevelCount()) - 1;
    attachment.level = uint64_t(setup.mipLevel < 0 ? 0 : (setup.mipLevel > lastLevel ? lastLevel : setup.mipLevel));
    const uint64_t slice = uint64_t(setup.depthSlice < 0 ? 0 : setup.depthSlice);
    switch (surface.dimension)
    {
    case 5: case 6: attachment.slice = slice; break;
    case 3: attachment.depthPlane = slice; break;
    case 4: attachment.slice = uint64_t(setup.cubemapFace < 0 ? 0 : (setup.cubemapFace > 5 ? 5 : setup.cubemapFace)); break;
    default: break;
    }
}

bool SameTargetSurfacesMetal(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b)
{
    return std::memcmp(a.color, b.color, sizeof(a.color)) == 0 && a.depth == b.depth && a.colorCount == b.colorCount && a.mipLevel == b.mipLevel &&
           a.cubemapFace == b.cubemapFace && a.depthSlice == b.depthSlice;
}
} // namespace

GfxRenderTargetSetup GfxDeviceMetalBase::BackBufferSetup() const
{
    GfxRenderTargetSetup setup = m_Context.setup;
    setup.colorCount = 1;
    setup.color[0] = m_BackBufferColor;
    for (int i = 1; i < 8; ++i)
        setup.color[i] = nullptr;
    setup.depth = m_BackBufferDepth;
    setup.mipLevel = 0;
    // The back buffer's own load and store hints: clear at the first pass of a frame, load after
    // it; a discard asked of the surface that was bound does not reach the back buffer.
    setup.colorLoadAction[0] = m_BackBufferColor->loadAction;
    setup.depthLoadAction = m_BackBufferDepth->loadAction;
    setup.colorStoreAction[0] = m_BackBufferColor->storeAction;
    setup.depthStoreAction = m_BackBufferDepth->storeAction;
    return setup;
}

void GfxDeviceMetalBase::SetRenderTargetsMetal(const GfxRenderTargetSetup& setup, const ColorRGBAf* clearColors, float clearDepth, uint32_t clearStencil)
{
    if (GetGraphicsCaps().metal.lacksFamily3)
        ClearUnboundResolveFlagsMetal(m_Context.setup, setup, false);
    EndCurrentRenderPass(false);
    m_Context.setup = setup;
    ResetViewportToTarget();
    for (int i = 0; i < 8; ++i)
        m_ClearColors[i] = clearColors != nullptr && i < setup.colorCount ? clearColors[i] : ColorRGBAf(0, 0, 0, 0);
    m_ClearDepth = clearDepth;
    m_ClearStencil = clearStencil;
}

void GfxDeviceMetalBase::ResetViewportToTarget()
{
    const RenderSurfaceBase* surface = m_Context.setup.colorCount > 0 && m_Context.setup.color[0] != nullptr ? m_Context.setup.color[0] : m_Context.setup.depth;
    int32_t width = 0, height = 0;
    if (surface != nullptr)
    {
        const bool scaled = surface->scaledWidth != 0 && surface->scaledHeight != 0;
        const int shift = m_Context.setup.mipLevel < 0 ? 0 : (m_Context.setup.mipLevel > 15 ? 15 : m_Context.setup.mipLevel);
        width = int32_t(scaled ? surface->scaledWidth : surface->width) >> shift;
        height = int32_t(scaled ? surface->scaledHeight : surface->height) >> shift;
    }
    m_Viewport = m_Scissor = {0, 0, width, height};
}

void GfxDeviceMetalBase::EndCurrentRenderPass(bool keepTargets)
{
    if (!m_Context.IsPassOpen())
        return;
    m_Context.EndRenderPass();
    const GfxRenderTargetSetup& setup = m_Context.setup;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        const RenderSurfaceBase* surface = setup.color[i];
        MTLTexture* texture = SurfaceTextureMetal(surface);
        if (texture == nullptr || (surface->flags & 0x82) != 0x82)
            continue;
        if (MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder())
        {
            blit->generateMipmapsForTexture(texture);
            blit->endEncoding();
        }
    }
    if (!keepTargets)
    {
        m_Context.setup = BackBufferSetup();
        ResetViewportToTarget();
    }
}

void GfxDeviceMetalBase::EnsureRenderPassOpen()
{
    if (!m_Context.IsPassOpen())
        BeginRenderPassMetal(0, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
}

void GfxDeviceMetalBase::BeginRenderPassMetal(uint32_t clearFlags, const ColorRGBAf& clearColor, float clearDepth, uint32_t clearStencil)
{
    const GraphicsCaps::Metal& caps = GetGraphicsCaps().metal;
    GfxRenderTargetSetup& setup = m_Context.setup;
    MTLRenderPassDescriptor pass;
    bool realResolve[8] = {};
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        ColorSurfaceMetal* surface = static_cast<ColorSurfaceMetal*>(setup.color[i]);
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        MTLRenderPassColorAttachmentDescriptor attachment;
        attachment.texture = surface->texture;
        // The resolve target: the single-sample texture of the surface's ID, else its own.
        MTLTexture* resolve = nullptr;
        MTLTexture* idTexture = nullptr;
        if (surface->samples >= 2)
        {
            const TextureRecordMetal* record = surface->textureID != 0 ? GetTextureRecordMetal(surface->textureID) : nullptr;
            idTexture = record != nullptr ? record->resolveTexture : nullptr;
            resolve = idTexture;
            if (resolve == nullptr && (surface->passFlags & kSurfaceMetalNoImplicitResolve) == 0)
                resolve = surface->resolveTexture;
        }
        if (resolve != nullptr && IsMemorylessWithoutSupport(*surface))
        {
            attachment.texture = resolve;
            resolve = nullptr;
        }
        if (AcquirePendingDrawableMetal(*surface))
        {
            MTLTexture* drawable = surface->resolveTexture != nullptr ? surface->resolveTexture : surface->texture;
            (resolve != nullptr ? resolve : attachment.texture) = drawable;
        }
        SetAttachmentTarget(attachment, *surface, setup);
        const ColorRGBAf color = (clearFlags & 1) != 0 ? clearColor : m_ClearColors[i];
        attachment.clearColor = {double(color.r), double(color.g), double(color.b), double(color.a)};
        attachment.loadAction = (clearFlags & 1) != 0 ? MTLLoadActionClear : LoadActionMetal(setup.colorLoadAction[i]);
        attachment.storeAction = caps.hasDeferredStoreActions
                                     ? MTLStoreActionUnknown
                                     : ChooseStoreAction(setup.colorStoreAction[i], surface->flags, attachment.texture->storageMode(), resolve != nullptr, false);
        attachment.resolveTexture = resolve;
        realResolve[i] = resolve != nullptr;
        // Without a real resolve a multisampled attachment still names the texture it would
        // resolve into: a deferred store action counts it as a resolve target.
        if (resolve == nullptr && surface->samples >= 2)
            attachment.resolveTexture = idTexture != nullptr ? idTexture : surface->resolveTexture;
        pass.setColorAttachment(i, attachment);
    }

    DepthSurfaceMetal* depth = static_cast<DepthSurfaceMetal*>(setup.depth);
    if (depth != nullptr && depth->samples >= 2 && IsMemorylessWithoutSupport(*depth) && depth->depthResolveTexture == nullptr)
        CreateSecondaryDepthTexturesMetal(*depth, depth->samples);
    if (depth != nullptr && depth->texture != nullptr)
    {
        MTLRenderPassDepthAttachmentDescriptor attachment;
        attachment.texture = IsMemorylessWithoutSupport(*depth) && depth->depthResolveTexture != nullptr ? depth->depthResolveTexture : depth->texture;
        SetAttachmentTarget(attachment, *depth, setup);
        const bool clearDepthNow = (clearFlags & 2) != 0;
        // Depth is reversed on Metal.
        attachment.clearDepth = 1.0 - double(clearDepthNow ? clearDepth : m_ClearDepth);
        attachment.loadAction = clearDepthNow ? MTLLoadActionClear : LoadActionMetal(setup.depthLoadAction);
        attachment.storeAction = setup.depthStoreAction == kStoreActionDontCare ? MTLStoreActionDontCare : MTLStoreActionStore;
        if (depth->depthResolveTexture != nullptr && (depth->flags & kSurfaceCreateMemoryless) == 0 && caps.hasDepthResolve &&
            !caps.hasMemorylessRenderTargets)
        {
            attachment.storeAction = MTLStoreActionMultisampleResolve;
            attachment.resolveTexture = depth->depthResolveTexture;
        }
        if (caps.hasDeferredStoreActions)
            attachment.storeAction = MTLStoreActionUnknown;
        pass.setDepthAttachment(attachment);
    }
    if (depth != nullptr && depth->stencilTexture != nullptr)
    {
        MTLRenderPassStencilAttachmentDescriptor attachment;
        attachment.texture = IsMemorylessWithoutSupport(*depth) && depth->stencilResolveTexture != nullptr ? depth->stencilResolveTexture
                                                                                                            : depth->stencilTexture;
        SetAttachmentTarget(attachment, *depth, setup);
        const bool clearStencilNow = (clearFlags & 4) != 0;
        attachment.clearStencil = clearStencilNow ? clearStencil : m_ClearStencil;
        attachment.loadAction = clearStencilNow ? MTLLoadActionClear : LoadActionMetal(setup.depthLoadAction);
        attachment.storeAction = setup.depthStoreAction == kStoreActionDontCare ? MTLStoreActionDontCare : MTLStoreActionStore;
        if (depth->stencilResolveTexture != nullptr && (depth->flags & kSurfaceCreateMemoryless) != 0 && caps.hasDepthResolve &&
            !caps.hasMemorylessRenderTargets)
            attachment.loadAction = MTLLoadActionClear;
        if (caps.hasDeferredStoreActions)
            attachment.storeAction = MTLStoreActionUnknown;
        pass.setStencilAttachment(attachment);
    }

    m_Context.EnsureCommandBuffer();
    m_Context.EndComputeEncoder();
    const bool toBackBuffer = setup.colorCount > 0 && setup.color[0] == m_BackBufferColor;
    m_Context.BeginRenderEncoder(pass, toBackBuffer);
    for (int i = 0; i < 8; ++i)
        m_Context.SetResolveFlag(i, realResolve[i]);
    // The back buffer clears once per frame: later passes load it.
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        if ((surface == m_BackBufferColor && toBackBuffer) || (surface == m_BackBufferDepth && setup.depth == m_BackBufferDepth))
            surface->loadAction = kLoadActionLoad;
    }
    m_Bindings.ApplyRenderTextures(m_Context.GetRenderEncoder());
    InvalidateState();
    UpdateAttachmentSetIndex();
    ApplyViewportAndScissor();
}

void GfxDeviceMetalBase::UpdateAttachmentSetIndex()
{
    const GfxRenderTargetSetup& setup = m_Context.setup;
    std::vector<uint8_t> key(22, 0);
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        const uint16_t format = uint16_t(SurfacePixelFormatMetal(setup.color[i]));
        std::memcpy(&key[size_t(i) * 2], &format, 2);
    }
    const uint16_t depthFormat = uint16_t(SurfacePixelFormatMetal(setup.depth));
    const uint16_t stencilFormat = uint16_t(SurfaceStencilPixelFormatMetal(setup.depth));
    std::memcpy(&key[16], &depthFormat, 2);
    std::memcpy(&key[18], &stencilFormat, 2);
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : nullptr;
    key[20] = first == nullptr ? 0 : (IsMemorylessWithoutSupport(*first) ? 1 : first->samples);
    key[21] = uint8_t(setup.colorCount);
    auto inserted = m_AttachmentSets.emplace(key, int(m_AttachmentSets.size()));
    m_AttachmentSetIndex = inserted.first->second;
    if (inserted.second)
    {
        AttachmentDescMetal desc;
        std::memcpy(&desc, key.data(), sizeof(desc));
        m_AttachmentDescs.push_back(desc);
    }
}

void GfxDeviceMetalBase::SetViewportRect(const RectInt& rect)
{
    m_Viewport = rect;
    if (MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder())
        encoder->setViewport({double(float(rect.x)), double(float(rect.y)), double(float(rect.width)), double(float(rect.height)), 0.0, 1.0});
}

void GfxDeviceMetalBase::SetScissorRectangle(const RectInt& rect)
{
    m_Scissor = rect;
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder != nullptr && m_ScissorEnabled)
        // Negative values would wrap to huge ones: they become 0.
        encoder->setScissorRect({uint64_t(rect.x < 0 ? 0 : rect.x), uint64_t(rect.y < 0 ? 0 : rect.y), uint64_t(rect.width < 0 ? 0 : rect.width),
                                 uint64_t(rect.height < 0 ? 0 : rect.height)});
}

void GfxDeviceMetalBase::ResetScissorToTarget()
{
    // The surface's scaled size when it has one; the mip level does not shrink it.
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    int32_t width = 0, height = 0;
    if (surface != nullptr)
    {
        const bool scaled = surface->scaledWidth != 0 && surface->scaledHeight != 0;
        width = scaled ? surface->scaledWidth : surface->width;
        height = scaled ? surface->scaledHeight : surface->height;
    }
    SetScissorRectangle({0, 0, width, height});
}

void GfxDeviceMetalBase::ApplyViewportAndScissor()
{
    SetViewportRect(m_Viewport);
    SetScissorRectangle(m_Scissor);
}

void GfxDeviceMetalBase::SetViewport(const RectInt& rect)
{
    // In double-wide stereo the stereo support sets each eye's viewport itself; the caller's
    // rectangle is what reads back.
    if (GetSinglePassStereo() == 1)
    {
        m_Viewport = rect;
        return;
    }
    // The engine's rectangles start at the bottom; Metal's back buffer and flagged surfaces at the top.
    SetViewportRect(FlipRectForSurface(GetActiveRenderColorSurface(0), rect));
}

void GfxDeviceMetalBase::SetScissorRect(const RectInt& rect)
{
    m_ScissorEnabled = true;
    SetScissorRectangle(FlipRectForSurface(GetActiveRenderColorSurface(0), rect));
}

void GfxDeviceMetalBase::DisableScissor()
{
    // The full target reaches the open encoder before scissoring stops.
    ResetScissorToTarget();
    m_ScissorEnabled = false;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf* color, float depth, uint32_t stencil)
{
    if (!m_Context.IsPassOpen())
    {
        BeginRenderPassMetal(clearFlags, color != nullptr ? *color : ColorRGBAf(0, 0, 0, 0), depth, stencil);
        return;
    }
    DrawClearQuad(clearFlags, color != nullptr ? *color : ColorRGBAf(0, 0, 0, 0), depth, stencil);
}

void GfxDeviceMetalBase::DiscardContents(RenderSurfaceBase** surface)
{
    if (surface == nullptr || *surface == nullptr)
        return;
    (*surface)->loadAction = kLoadActionDontCare;
    GfxRenderTargetSetup& setup = m_Context.setup;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        if (setup.color[i] == *surface)
            setup.colorStoreAction[i] = kStoreActionDontCare;
    }
    if (setup.depth == *surface)
        setup.depthStoreAction = kStoreActionDontCare;
}

RenderSurfaceBase* GfxDeviceMetalBase::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 8 ? m_Context.setup.color[index] : nullptr;
}

void GfxDeviceMetalBase::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    EndCurrentRenderPass(false);
}

void GfxDeviceMetalBase::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    if (!SameTargetSurfacesMetal(setup, m_Context.setup))
    {
        ++m_Stats.renderTargetChanges;
        SetRenderTargetsMetal(setup, nullptr);
        // The new target starts with a full viewport: the eye being drawn takes its own again.
        if (GetSinglePassStereo() == 1)
        {
            SinglePassStereoState& stereo = GetSinglePassStereoState();
            const int eye = stereo.GetStereoActiveEye();
            if (eye < 2)
                stereo.SetStereoViewport(eye, stereo.GetEyeViewport(eye));
        }
        RequestCommandBufferCommit();
        return;
    }
    // Same targets: the open encoder stays, and a discard already asked for survives.
    GfxRenderTargetSetup copy = setup;
    for (int i = 0; i < copy.colorCount && i < 8; ++i)
    {
        if (m_Context.setup.colorStoreAction[i] == kStoreActionDontCare)
            copy.colorStoreAction[i] = kStoreActionDontCare;
    }
    if (m_Context.setup.depthStoreAction == kStoreActionDontCare)
        copy.depthStoreAction = kStoreActionDontCare;
    m_Context.setup = copy;
}

void GfxDeviceMetalBase::BeginRenderPassImpl(const RenderPassSetup& pass)
{
    GfxRenderTargetSetup setup{};
    ColorRGBAf clearColors[8] = {};
    float clearDepth = 0.0f;
    uint32_t clearStencil = 0;
    m_PassDepthAttachmentIndex = uint32_t(pass.depthAttachment);
    for (size_t j = 0; j < pass.attachments.size(); ++j)
    {
        const RenderPassAttachment& attachment = pass.attachments[j];
        if (int32_t(j) == pass.depthAttachment)
        {
            setup.depth = attachment.surface;
            setup.depthLoadAction = uint8_t(attachment.loadAction);
            setup.depthStoreAction = uint8_t(attachment.storeAction);
            clearDepth = attachment.clearValue[0];
            std::memcpy(&clearStencil, &attachment.clearValue[1], 4);
        }
        else if (setup.colorCount < 8)
        {
            const int i = setup.colorCount++;
            setup.color[i] = attachment.surface;
            setup.colorLoadAction[i] = uint8_t(attachment.loadAction);
            setup.colorStoreAction[i] = uint8_t(attachment.storeAction);
            clearColors[i] = ColorRGBAf(attachment.clearValue[0], attachment.clearValue[1], attachment.clearValue[2], attachment.clearValue[3]);
        }
        if (j == 0)
        {
            setup.cubemapFace = AttachmentTargetCubeFace(attachment.target);
            setup.mipLevel = AttachmentTargetMipLevel(attachment.target);
            setup.depthSlice = AttachmentTargetDepthSlice(attachment.target);
        }
    }
    ++m_Stats.renderTargetChanges;
    SetRenderTargetsMetal(setup, clearColors, clearDepth, clearStencil);
    RequestCommandBufferCommit();
    NextSubPassImpl();
}

void GfxDeviceMetalBase::NextSubPassImpl()
{
    const int index = m_CurrentSubPass < 0 ? 0 : m_CurrentSubPass;
    if (size_t(index) >= m_SubPasses.size())
        return;
    const RenderPassSubPass& subPass = m_SubPasses[size_t(index)];
    uint32_t output = 0, input = 0;
    for (uint32_t i = 0; i < 8; ++i)
    {
        uint32_t entry = i;
        if (i < subPass.colors.size())
        {
            const uint32_t index = uint32_t(subPass.colors[i]);
            entry = index > m_PassDepthAttachmentIndex ? index - 1 : index;
        }
        output |= entry << (4 * i);
        entry = i;
        if (i < subPass.inputs.size())
        {
            uint32_t index = uint32_t(subPass.inputs[i]);
            if (index == m_PassDepthAttachmentIndex)
                index = 7;
            entry = index > m_PassDepthAttachmentIndex ? index - 1 : index;
        }
        input |= entry << (4 * i);
    }
    m_SubpassOutputRemap = output;
    m_SubpassInputRemap = input;
}

void GfxDeviceMetalBase::EndRenderPassImpl()
{
    m_SubpassInputRemap = 0x01234567;
    m_SubpassOutputRemap = 0x01234567;
}

void GfxDeviceMetalBase::RequestCommandBufferCommit()
{
    if (!GetGraphicsCaps().metal.splitCommandBufferCommits)
        return;
    if (m_Context.GetRenderEncoder() != nullptr)
        m_Context.SetCommitAfterPass(true);
    else
        m_Context.SubmitCommandBuffer(0);
}
