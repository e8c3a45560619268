#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include <algorithm>
#include <cstring>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/gles/DeferredPresentGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
constexpr int kDepthActionEntry = 8;

const RenderSurfaceGLES* AsSurfaceGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

bool AttachmentHasBuffer(const RenderSurfaceBase* surface)
{
    return surface != nullptr && !SurfaceHasNoBuffer(*surface);
}

// The texture an attachment renders into: none for an ID without a GL name, out of range
// (reported by the lookup) or a surface without a format.
const TextureGLES* AttachmentTexture(const RenderSurfaceGLES& surface)
{
    if (surface.textureID == 0 || surface.format == 0)
        return nullptr;
    const TextureGLES* texture = FindTextureGLES(surface.textureID);
    return texture != nullptr && texture->name != 0 ? texture : nullptr;
}

bool SetupUsesSurface(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth == surface)
        return true;
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// Removes a surface from a setup (colours compacted); false when it was not there.
bool RemoveSurfaceFromSetup(GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    bool removed = false;
    if (setup.depth == surface)
    {
        setup.depth = nullptr;
        removed = true;
    }
    int kept = 0;
    for (int i = 0; i < std::min(setup.colorCount, 8); ++i)
    {
        if (setup.color[i] == surface)
        {
            removed = true;
            continue;
        }
        setup.color[kept++] = setup.color[i];
    }
    for (int i = kept; i < 8; ++i)
        setup.color[i] = nullptr;
    setup.colorCount = kept;
    return removed;
}

bool KeyUsesTexture(const RenderTargetKeyGLES& key, uint32_t id)
{
    return key.UsesTexture(id);
}

bool KeyUsesRenderbuffer(const RenderTargetKeyGLES& key, uint32_t name)
{
    return key.UsesRenderbuffer(name);
}
} // namespace

RenderTargetKeyGLES::RenderTargetKeyGLES(const GfxRenderTargetSetup& setup)
{
    const int count = std::clamp(setup.colorCount, 0, 8);
    colorCount = uint32_t(count);
    if (count == 1 && !AttachmentHasBuffer(setup.color[0]))
        colorCount = 0;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (const RenderSurfaceGLES* color = AsSurfaceGLES(setup.color[i]))
        {
            colorTextures[i] = color->textureID;
            colorRenderbuffers[i] = color->renderbuffer;
        }
    }
    hasDepth = AttachmentHasBuffer(setup.depth);
    if (hasDepth)
    {
        const RenderSurfaceGLES* depth = AsSurfaceGLES(setup.depth);
        depthTexture = depth->textureID;
        depthRenderbuffer = depth->renderbuffer;
        stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    mipLevel = uint32_t(setup.mipLevel);
    cubeFace = setup.cubemapFace;
    depthSlice = setup.depthSlice;
}

bool RenderTargetKeyGLES::operator<(const RenderTargetKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTextures[i] != o.colorTextures[i])
            return colorTextures[i] < o.colorTextures[i];
        if (colorRenderbuffers[i] != o.colorRenderbuffers[i])
            return colorRenderbuffers[i] < o.colorRenderbuffers[i];
    }
    if (hasDepth != o.hasDepth)
        return hasDepth < o.hasDepth;
    if (hasDepth)
    {
        if (depthRenderbuffer != o.depthRenderbuffer)
            return depthRenderbuffer < o.depthRenderbuffer;
        if (depthTexture != o.depthTexture)
            return depthTexture < o.depthTexture;
        if (stencilRenderbuffer != o.stencilRenderbuffer)
            return stencilRenderbuffer < o.stencilRenderbuffer;
    }
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    if (cubeFace != o.cubeFace)
        return cubeFace < o.cubeFace;
    return depthSlice < o.depthSlice;
}

bool RenderTargetKeyGLES::UsesTexture(uint32_t id) const
{
    if (id == 0)
        return false;
    for (uint32_t i = 0; i < colorCount; ++i)
        if (colorTextures[i] == id)
            return true;
    return hasDepth && depthTexture == id;
}

bool RenderTargetKeyGLES::UsesRenderbuffer(uint32_t name) const
{
    if (name == 0 || name == kDeletedRenderbuffer)
        return false;
    for (uint32_t i = 0; i < colorCount; ++i)
        if (colorRenderbuffers[i] == name)
            return true;
    return hasDepth && (depthRenderbuffer == name || stencilRenderbuffer == name);
}

FramebufferCacheGLES::FramebufferCacheGLES(ApiGLESImpl& api, DeviceStateGLES* device) : m_Api(api), m_Device(device)
{
}

void FramebufferCacheGLES::RebuildDefaultSetup()
{
    defaultSetup = GfxRenderTargetSetup{};
    defaultSetup.color[0] = &defaultColorSurface;
    defaultSetup.depth = &defaultDepthSurface;
    defaultSetup.colorCount = 1;
    defaultSetup.cubemapFace = -1;
}

void FramebufferCacheGLES::SetDefaultSurfaces(RenderSurfaceBase** color, RenderSurfaceBase** depth, GLObjectName framebuffer)
{
    for (RenderSurfaceGLES* surface : {&defaultColorSurface, &defaultDepthSurface})
    {
        *surface = RenderSurfaceGLES{};
        surface->samples = 1;
        surface->mipCount = 1;
        surface->dimension = kGLTexDim2D;
        surface->backBuffer = true;
    }
    defaultColorSurface.colorSurface = true;
    RebuildDefaultSetup();
    cache[RenderTargetKeyGLES(defaultSetup)] = framebuffer;
    defaultFramebuffer = framebuffer;
    *color = &defaultColorSurface;
    *depth = &defaultDepthSurface;
}

void FramebufferCacheGLES::MakeDefaultFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    if (color != nullptr)
        std::memcpy(static_cast<void*>(&defaultColorSurface), color, sizeof(RenderSurfaceGLES));
    if (depth != nullptr)
        std::memcpy(static_cast<void*>(&defaultDepthSurface), depth, sizeof(RenderSurfaceGLES));
    RebuildDefaultSetup();
    defaultFramebuffer = FramebufferForSetup(defaultSetup);
}

void FramebufferCacheGLES::SetDefaultFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GLObjectName framebuffer)
{
    if (color != nullptr)
        std::memcpy(static_cast<void*>(&defaultColorSurface), color, sizeof(RenderSurfaceGLES));
    if (depth != nullptr)
        std::memcpy(static_cast<void*>(&defaultDepthSurface), depth, sizeof(RenderSurfaceGLES));
    RebuildDefaultSetup();
    RegisterFramebuffer(defaultSetup, framebuffer);
    defaultFramebuffer = framebuffer;
}

void FramebufferCacheGLES::RegisterFramebuffer(const GfxRenderTargetSetup& setup, GLObjectName framebuffer)
{
    cache[RenderTargetKeyGLES(setup)] = framebuffer;
}

void FramebufferCacheGLES::BindDefaultFramebuffer()
{
    m_Api.BindFramebuffer(0, defaultFramebuffer);
}

void FramebufferCacheGLES::AttachTexture(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface, GLenum attachment, const TextureGLES& texture)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLenum target = m_Api.GetFormatTables().GetFramebufferTarget(0);
    int level = setup.mipLevel;
    if (level != 0 && !caps.hasRenderToMipmap)
    {
        WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
        level = 0;
    }
    level = std::clamp(level, 0, std::max(int(texture.mipCount) - 1, 0));
    const GLEntryPoints& gl = m_Api.gl;
    switch (surface.dimension)
    {
    case kGLTexDimCube:
        if (setup.depthSlice == -1 && gl.glFramebufferTexture != nullptr)
            gl.glFramebufferTexture(target, attachment, texture.name, level);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::clamp(setup.cubemapFace, 0, 5)), texture.name, level);
        return;
    case kGLTexDim2DArray:
        if (setup.depthSlice == -1 && (surface.flags & kSurfaceMultiview) && caps.hasMultiview)
        {
            // A multiview stencil is attached a second time, at the combined depth-stencil point.
            for (const GLenum point : {attachment, GLenum(attachment == GL_STENCIL_ATTACHMENT ? GL_DEPTH_STENCIL_ATTACHMENT : 0)})
            {
                if (point == 0)
                    continue;
                if (surface.samples > 1 && caps.hasMultiviewMSAA)
                    gl.glFramebufferTextureMultisampleMultiviewOVR(GL_DRAW_FRAMEBUFFER, point, texture.name, level, surface.samples, 0, surface.depth);
                else
                    gl.glFramebufferTextureMultiviewOVR(GL_DRAW_FRAMEBUFFER, point, texture.name, level, 0, surface.depth);
            }
            return;
        }
        [[fallthrough]];
    case kGLTexDim3D:
    case kGLTexDimCubeArray:
        if (setup.depthSlice == -1 && gl.glFramebufferTexture != nullptr)
            gl.glFramebufferTexture(target, attachment, texture.name, level);
        else
            gl.glFramebufferTextureLayer(target, attachment, texture.name, level, std::max(setup.depthSlice, 0));
        return;
    default:
        if (surface.flags & kSurfaceMultisampleTexture)
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D_MULTISAMPLE, texture.name, level);
        else if (surface.samples > 1 && caps.hasMultisampledRenderToTexture)
            gl.FramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture.name, level, surface.samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture.name, level);
        return;
    }
}

void FramebufferCacheGLES::LabelLikeAttachments(const GfxRenderTargetSetup& setup, GLObjectName framebuffer)
{
    // A framebuffer whose attachments all carry one label gets it too; an attachment without a
    // texture or renderbuffer reads as unlabelled.
    constexpr int32_t kLabelSize = 128;
    std::string shared;
    bool first = true;
    auto agrees = [&](const RenderSurfaceGLES* surface) {
        char label[kLabelSize] = {};
        int32_t length = 0;
        if (const TextureGLES* texture = AttachmentTexture(*surface))
            m_Api.GetObjectLabel(7, texture->name, kLabelSize, &length, label);
        else if (surface->renderbuffer != 0 && surface->renderbuffer != kDeletedRenderbuffer)
            m_Api.GetObjectLabel(8, surface->renderbuffer, kLabelSize, &length, label);
        const std::string text(label, size_t(std::clamp(length, 0, kLabelSize - 1)));
        if (first)
            shared = text;
        first = false;
        return text == shared;
    };
    const int colorCount = std::clamp(setup.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
    {
        if (AttachmentHasBuffer(setup.color[i]) && !agrees(AsSurfaceGLES(setup.color[i])))
            return;
    }
    if (AttachmentHasBuffer(setup.depth) && !agrees(AsSurfaceGLES(setup.depth)))
        return;
    if (!first && !shared.empty())
        m_Api.SetObjectLabel(9, framebuffer.name, shared.c_str());   // a framebuffer label
}

GLObjectName FramebufferCacheGLES::FramebufferForSetup(const GfxRenderTargetSetup& setup)
{
    const RenderTargetKeyGLES key(setup);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;

    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const GLEntryPoints& gl = m_Api.gl;
    const GLenum target = m_Api.GetFormatTables().GetFramebufferTarget(0);
    const GLObjectName framebuffer = m_Api.GenFramebuffer();
    const GLObjectName boundBefore = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(0, framebuffer);

    const int colorCount = std::clamp(setup.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceGLES* color = AsSurfaceGLES(setup.color[i]);
        if (!AttachmentHasBuffer(color))
            continue;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + GLenum(i);
        if (const TextureGLES* texture = AttachmentTexture(*color))
            AttachTexture(setup, *color, attachment, *texture);
        else
            gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, color->renderbuffer);
    }

    if (AttachmentHasBuffer(setup.depth))
    {
        const RenderSurfaceGLES& depth = *AsSurfaceGLES(setup.depth);
        const bool hasStencil = depth.format != 0 && HasFormatFlag(depth.format, kFormatStencil);
        if (const TextureGLES* texture = AttachmentTexture(depth))
        {
            AttachTexture(setup, depth, GL_DEPTH_ATTACHMENT, *texture);
            if (hasStencil && !caps.noStencilFromDepthTexture)
            {
                if (depth.stencilRenderbuffer != 0 && depth.stencilRenderbuffer != kDeletedRenderbuffer)
                    gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth.stencilRenderbuffer);
                else
                    AttachTexture(setup, depth, GL_STENCIL_ATTACHMENT, *texture);
            }
            else
            {
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            }
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.renderbuffer);
            uint32_t stencil = 0;
            if (depth.stencilRenderbuffer != 0 && depth.stencilRenderbuffer != kDeletedRenderbuffer)
                stencil = depth.stencilRenderbuffer;
            else if (hasStencil)
                stencil = depth.renderbuffer;
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (key.colorCount == 0)
    {
        if (caps.drawBufferNoneOnDepthOnly)
        {
            const GLenum none = GL_NONE;
            m_Api.DrawBuffers(framebuffer, 1, &none);
        }
    }
    else if (caps.hasMRT)
    {
        GLenum buffers[8];
        for (int i = 0; i < colorCount; ++i)
            buffers[i] = AttachmentHasBuffer(setup.color[i]) ? GL_COLOR_ATTACHMENT0 + GLenum(i) : GL_NONE;
        m_Api.DrawBuffers(framebuffer, colorCount, buffers);
    }

    if (caps.hasDebugLabel)
        LabelLikeAttachments(setup, framebuffer);
    m_Api.BindFramebuffer(0, boundBefore);
    cache[key] = framebuffer;
    return framebuffer;
}

void FramebufferCacheGLES::InvalidateAttachments(const bool* colors, bool depth, bool separateStencil)
{
    if (!GetGraphicsCapsGLES().hasFramebufferInvalidate || m_Api.gl.glInvalidateFramebuffer == nullptr)
        return;
    GLenum list[11];
    int count = 0;
    const bool system = boundFramebuffer.name == 0;
    if (system)
    {
        if (colors[0])
            list[count++] = GL_COLOR;
        const RenderSurfaceGLES* applied = AsSurfaceGLES(appliedSetup.depth);
        if (depth && applied != nullptr && (applied->format == 0 || HasFormatFlag(applied->format, kFormatDepth) || applied->backBuffer))
            list[count++] = GL_DEPTH;
        if (depth && !separateStencil)
            list[count++] = GL_STENCIL;
    }
    else
    {
        for (int i = 0; i < std::clamp(appliedSetup.colorCount, 0, 8); ++i)
            if (colors[i])
                list[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
        if (depth)
        {
            list[count++] = GL_DEPTH_ATTACHMENT;
            if (!separateStencil)
                list[count++] = GL_STENCIL_ATTACHMENT;
        }
    }
    if (depth && separateStencil)
    {
        const GLenum stencil = system ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &stencil);
    }
    if (count > 0)
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, list);
}

void FramebufferCacheGLES::DiscardBeforeSwitch()
{
    if (!appliedValid)
        return;
    bool colors[8] = {};
    bool any = false;
    const bool msaaToTexture = GetGraphicsCapsGLES().hasMultisampledRenderToTexture;
    for (int i = 0; i < std::clamp(appliedSetup.colorCount, 0, 8); ++i)
    {
        const RenderSurfaceBase* color = appliedSetup.color[i];
        const bool transientMultisampled = color != nullptr && color->samples > 1 && (color->flags & kSurfaceTransient) && msaaToTexture;
        if (pendingStoreActions[i] == kStoreActionDontCare && !transientMultisampled)
            colors[i] = any = true;
    }
    const bool depth = appliedSetup.depth != nullptr && pendingStoreActions[kDepthActionEntry] == kStoreActionDontCare;
    if (any || depth)
        InvalidateAttachments(colors, depth, GetGraphicsCapsGLES().separateStencilInvalidate);
}

void FramebufferCacheGLES::InvalidateDepthBeforeResolve()
{
    if (pendingStoreActions[kDepthActionEntry] != kStoreActionDontCare)
        return;
    const bool noColors[8] = {};
    InvalidateAttachments(noColors, true, false);
}

void FramebufferCacheGLES::DiscardAtFrameEnd(bool onlyWhenDefault)
{
    if (!GetGraphicsCapsGLES().discardAtFrameEnd)
        return;
    if (onlyWhenDefault && boundFramebuffer.name != defaultFramebuffer.name)
        return;
    const bool noColors[8] = {};
    InvalidateAttachments(noColors, true, GetGraphicsCapsGLES().separateStencilInvalidate);
}

GLObjectName FramebufferCacheGLES::FramebufferForColorLayer(RenderSurfaceBase* surface, int layer)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = surface;
    setup.colorCount = surface != nullptr ? 1 : 0;
    setup.cubemapFace = -1;
    setup.depthSlice = layer;
    return FramebufferForSetup(setup);
}

GLObjectName FramebufferCacheGLES::FramebufferForDepth(RenderSurfaceBase* surface)
{
    GfxRenderTargetSetup setup{};
    setup.depth = surface;
    setup.cubemapFace = -1;
    return FramebufferForSetup(setup);
}

void FramebufferCacheGLES::RequestSetup(const GfxRenderTargetSetup& setup)
{
    FinishDeferredPresentGLES();
    DiscardBeforeSwitch();
    requestedSetup = setup;
    requestedValid = true;
    setupPending = true;
    const RenderSurfaceBase* color = setup.colorCount > 0 ? setup.color[0] : nullptr;
    const RenderSurfaceBase* sized = color != nullptr ? color : setup.depth;
    const RectInt full{0, 0, sized != nullptr ? sized->width : 0, sized != nullptr ? sized->height : 0};
    requestedViewport = full;
    requestedScissor = full;
    requestedFramebuffer = FramebufferForSetup(requestedSetup);
    for (int i = 0; i < 8; ++i)
        pendingLoadActions[i] = setup.colorLoadAction[i];
    pendingLoadActions[kDepthActionEntry] = setup.depthLoadAction;
    // Layered multisampled targets resolve one layer at a time through a framebuffer of their own.
    if (color != nullptr && color->depth > 1 && color->samples > 1)
        ResolveFramebuffer();
}

GLObjectName FramebufferCacheGLES::ResolveFramebuffer()
{
    if (resolveFramebuffer.name == 0)
        resolveFramebuffer = m_Api.GenFramebuffer();
    return resolveFramebuffer;
}

void FramebufferCacheGLES::BindSetup(bool requested)
{
    appliedSetup = requested ? requestedSetup : defaultSetup;
    const GLObjectName framebuffer = requested ? requestedFramebuffer : defaultFramebuffer;
    appliedValid = true;
    // The bound setup's own store actions: a target bound here after a loss must not be discarded
    // by the actions of the one it replaced.
    for (int i = 0; i < 8; ++i)
        pendingStoreActions[i] = appliedSetup.colorStoreAction[i];
    pendingStoreActions[kDepthActionEntry] = appliedSetup.depthStoreAction;
    m_Api.BindFramebuffer(0, framebuffer);
    boundFramebuffer = framebuffer;
    SetViewportRect(requestedViewport);
    SetScissorRect(requestedScissor);
}

void FramebufferCacheGLES::ApplyPendingSetup(bool clearFollows)
{
    FinishDeferredPresentGLES();
    if (!setupPending)
        return;
    setupPending = false;
    bool dontCare[8] = {};
    int dontCareCount = 0;
    const int colorCount = std::clamp(requestedSetup.colorCount, 0, 8);
    for (int i = 0; i < colorCount; ++i)
        if (pendingLoadActions[i] == kLoadActionDontCare)
        {
            dontCare[i] = true;
            ++dontCareCount;
        }
    const bool depthDontCare = pendingLoadActions[kDepthActionEntry] == kLoadActionDontCare;

    BindSetup(true);

    if (m_Device != nullptr)
    {
        GenerateQueuedMips(*m_Device);
        for (int i = 0; i < colorCount; ++i)
        {
            RenderSurfaceBase* color = appliedSetup.color[i];
            if (color != nullptr && (color->flags & kSurfaceMipmapped) && (color->flags & kSurfaceAutoMips))
                m_Device->pendingMipSurfaces.push_back(color);
        }
    }

    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (caps.invalidateOnLoad)
    {
        InvalidateAttachments(dontCare, depthDontCare, GetGraphicsCapsGLES().separateStencilInvalidate);
    }
    else if (caps.clearOnLoad && !clearFollows && (dontCareCount > 0 || depthDontCare))
    {
        if (dontCareCount == colorCount)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            ClearTarget(depthDontCare ? 7u : 1u, black, 1.0f, 0);
        }
        else
        {
            InvalidateAttachments(dontCare, depthDontCare, GetGraphicsCapsGLES().separateStencilInvalidate);
        }
    }
}

void FramebufferCacheGLES::SetViewportRect(const RectInt& rect)
{
    requestedViewport = rect;
    if (setupPending || m_GLViewport == rect)
        return;
    m_GLViewport = rect;
    m_Api.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
}

void FramebufferCacheGLES::SetScissorRect(const RectInt& rect)
{
    requestedScissor = rect;
    if (setupPending || m_GLScissor == rect)
        return;
    m_GLScissor = rect;
    m_Api.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
}

void FramebufferCacheGLES::ResetBindings()
{
    setupPending = true;
    for (int i = 0; i < std::clamp(requestedSetup.colorCount, 0, 8); ++i)
        pendingLoadActions[i] = 0;
    if (requestedSetup.depth != nullptr)
        pendingLoadActions[kDepthActionEntry] = 0;
    boundFramebuffer = m_Api.GetFramebufferBinding(0);
    m_GLViewport = RectInt{};
    m_GLScissor = RectInt{};
}

void FramebufferCacheGLES::DiscardSurfaceContents(RenderSurfaceBase* surface)
{
    if (!setupPending)
    {
        if (!surface->colorSurface && surface == appliedSetup.depth)
            pendingStoreActions[kDepthActionEntry] = kStoreActionDontCare;
        if (surface->colorSurface)
            for (int i = 0; i < std::clamp(appliedSetup.colorCount, 0, 8); ++i)
                if (appliedSetup.color[i] == surface)
                    pendingStoreActions[i] = kStoreActionDontCare;
    }
    surface->loadAction = kLoadActionDontCare;
}

void FramebufferCacheGLES::ClearTarget(uint32_t flags, const float* color, float depth, int stencil)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    bool clearFollows = false;
    if (caps.clearOnLoad && setupPending)
    {
        const RenderSurfaceBase* color0 = requestedSetup.colorCount > 0 ? requestedSetup.color[0] : nullptr;
        const RenderSurfaceGLES* depthSurface = AsSurfaceGLES(requestedSetup.depth);
        const bool fullViewport = color0 != nullptr && requestedViewport == RectInt{0, 0, color0->width, color0->height};
        const bool colorCovered = (flags & 1) || !AttachmentHasBuffer(color0);
        bool depthCovered = true;
        if (AttachmentHasBuffer(depthSurface))
        {
            const bool hasStencil = depthSurface->backBuffer || (depthSurface->format != 0 && HasFormatFlag(depthSurface->format, kFormatStencil));
            depthCovered = (flags & 2) && (!hasStencil || (flags & 4));
        }
        clearFollows = fullViewport && colorCovered && depthCovered;
    }
    ApplyPendingSetup(clearFollows);

    GLbitfield mask = 0;
    const RenderSurfaceBase* boundColor = appliedSetup.colorCount > 0 ? appliedSetup.color[0] : nullptr;
    const RenderSurfaceGLES* boundDepth = AsSurfaceGLES(appliedSetup.depth);
    if ((flags & 1) && AttachmentHasBuffer(boundColor))
    {
        if (m_Device != nullptr)
            ApplyBlendState(*m_Device, BlendStateWithMask(*m_Device, nullptr, 15), appliedSetup.colorCount);
        mask |= GL_COLOR_BUFFER_BIT;
        if (caps.hasNVCoverageSample)
            mask |= GL_COVERAGE_BUFFER_BIT_NV;
    }
    if ((flags & 2) && AttachmentHasBuffer(boundDepth))
    {
        if (m_Device != nullptr)
        {
            const uint8_t compare = m_Device->currentDepthState != nullptr ? m_Device->currentDepthState->sourceState.depthFunc : 0;
            ApplyDepthState(*m_Device, m_Device->stateObjects.Depth(GfxDepthState{1, compare}));
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    const bool depthHasStencil = AttachmentHasBuffer(boundDepth) && (boundDepth->backBuffer || (boundDepth->format != 0 && HasFormatFlag(boundDepth->format, kFormatStencil)));
    if ((flags & 4) && depthHasStencil)
    {
        if (m_Device != nullptr)
        {
            GfxStencilState writeAll = m_Device->currentStencilState != nullptr ? m_Device->currentStencilState->sourceState : GfxStencilState{};
            writeAll.writeMask = 255;
            ApplyStencilState(*m_Device, m_Device->stateObjects.Stencil(writeAll), std::max(m_Device->stencilRef, 0));
        }
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_Api.Clear(mask, color, false, stencil, depth);
}

void FramebufferCacheGLES::DeleteFramebuffersWhere(bool (*uses)(const RenderTargetKeyGLES&, uint32_t), uint32_t value, bool skipSystem)
{
    const GLObjectName boundBefore = m_Api.GetFramebufferBinding(0);
    bool boundDeleted = false;
    const GLenum target = m_Api.GetFormatTables().GetFramebufferTarget(0);
    for (auto entry = cache.begin(); entry != cache.end();)
    {
        if (!uses(entry->first, value) || (skipSystem && entry->second.name == 0))
        {
            ++entry;
            continue;
        }
        GLObjectName framebuffer = entry->second;
        if (framebuffer.name != 0)
        {
            m_Api.BindFramebuffer(0, framebuffer);
            for (uint32_t i = 0; i < entry->first.colorCount; ++i)
                m_Api.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
            if (entry->first.hasDepth)
            {
                m_Api.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
                m_Api.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            }
            boundDeleted = boundDeleted || SameFramebuffer(boundBefore, framebuffer);
            m_Api.DeleteFramebuffer(framebuffer, defaultFramebuffer);
        }
        entry = cache.erase(entry);
    }
    // A deleted framebuffer's bindings already moved to the default one.
    if (!boundDeleted)
        m_Api.BindFramebuffer(0, boundBefore);
}

void FramebufferCacheGLES::DestroySurface(RenderSurfaceBase* surface, GLContextListGLES* contexts)
{
    if (contexts != nullptr)
        contexts->NotifySurfaceDestroyed(surface);
    if (m_Device != nullptr)
        ForgetPendingMipSurface(*m_Device, surface);

    // It may still hold a layer of the surface.
    if (resolveFramebuffer.name != 0)
        m_Api.DeleteFramebuffer(resolveFramebuffer, defaultFramebuffer);
    resolveFramebuffer = GLObjectName{0, kAnyGLContext};
    const RenderSurfaceGLES& gles = *AsSurfaceGLES(surface);
    DeleteFramebuffersWhere(&KeyUsesTexture, gles.textureID, false);
    DeleteFramebuffersWhere(&KeyUsesRenderbuffer, gles.renderbuffer, false);
    DeleteFramebuffersWhere(&KeyUsesRenderbuffer, gles.stencilRenderbuffer, false);
    boundFramebuffer = m_Api.GetFramebufferBinding(0);

    const bool requestedUses = SetupUsesSurface(requestedSetup, surface);
    if (requestedUses)
        requestedValid = false;
    if (SetupUsesSurface(appliedSetup, surface))
        appliedValid = false;
    if (requestedUses)
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    RestoreAfterLoss();
}

void FramebufferCacheGLES::RestoreAfterLoss()
{
    if (!appliedValid && requestedValid)
    {
        BindSetup(true);
    }
    else if (!appliedValid && !requestedValid)
    {
        BindSetup(false);
        RequestSetup(defaultSetup);
    }
    else if (appliedValid && !requestedValid)
    {
        RequestSetup(defaultSetup);
    }
}

void FramebufferCacheGLES::ForgetSurface(RenderSurfaceBase* surface)
{
    DropSurfaceFromSetups(surface);
    const RenderSurfaceGLES& gles = *AsSurfaceGLES(surface);
    if (gles.textureID != 0)
        destroyedTextures.push_back(gles.textureID);
    for (uint32_t name : {gles.renderbuffer, gles.stencilRenderbuffer})
        if (name != 0 && name != kDeletedRenderbuffer)
            destroyedRenderbuffers.push_back(name);
}

void FramebufferCacheGLES::DropSurfaceFromSetups(const RenderSurfaceBase* surface)
{
    if (RemoveSurfaceFromSetup(requestedSetup, surface))
        requestedValid = false;
    if (RemoveSurfaceFromSetup(appliedSetup, surface))
        appliedValid = false;
}

void FramebufferCacheGLES::ProcessDestroyedSurfaces()
{
    for (uint32_t id : destroyedTextures)
        DeleteFramebuffersWhere(&KeyUsesTexture, id, false);
    for (uint32_t name : destroyedRenderbuffers)
        DeleteFramebuffersWhere(&KeyUsesRenderbuffer, name, true);
    std::vector<uint32_t>().swap(destroyedTextures);
    std::vector<uint32_t>().swap(destroyedRenderbuffers);
    RestoreAfterLoss();
}

BlitProgramGLES& FramebufferCacheGLES::BlitHelper()
{
    blitHelper.Prepare(m_Api, 1, false);
    return blitHelper;
}
