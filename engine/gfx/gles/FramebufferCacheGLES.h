// One GL context's framebuffer objects: render-target setups map to framebuffer objects built on
// first use; a requested setup is bound only at the next clear, draw, read or plug-in event, so
// consecutive target changes cost one bind; viewport and scissor calls are skipped when GL has the
// value; don't-care loads and stores become invalidation or clears; framebuffers whose
// attachments are destroyed go at once here, and when their context is current again elsewhere.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"

class GLContextListGLES;
struct DeviceStateGLES;

// The attachments a framebuffer object is made of.
struct RenderTargetKeyGLES
{
    uint32_t colorCount = 0;
    uint32_t colorTextures[8] = {};
    uint32_t colorRenderbuffers[8] = {};
    uint32_t depthTexture = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t cubeFace = 0;
    int32_t depthSlice = 0;
    bool hasDepth = false;

    explicit RenderTargetKeyGLES(const GfxRenderTargetSetup& setup);
    bool operator<(const RenderTargetKeyGLES& other) const;
    bool operator==(const RenderTargetKeyGLES& other) const { return !(*this < other) && !(other < *this); }
    bool UsesTexture(uint32_t textureID) const;
    bool UsesRenderbuffer(uint32_t name) const;
};

class FramebufferCacheGLES
{
public:
    FramebufferCacheGLES(ApiGLESImpl& api, DeviceStateGLES* device);
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    // Blank back-buffer surfaces over a window framebuffer; returns the two records (owned here).
    void SetDefaultSurfaces(RenderSurfaceBase** color, RenderSurfaceBase** depth, GLObjectName framebuffer);
    // A framebuffer object made of two surfaces becomes this context's default.
    void MakeDefaultFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // The host's own framebuffer over its re-created surfaces becomes this context's default.
    void SetDefaultFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GLObjectName framebuffer);
    // Files a framebuffer the host made under a setup's attachments.
    void RegisterFramebuffer(const GfxRenderTargetSetup& setup, GLObjectName framebuffer);

    GLObjectName FramebufferForSetup(const GfxRenderTargetSetup& setup);
    // One-attachment framebuffers (mip 0, no cube face), as reads, resolves and grabs use them.
    GLObjectName FramebufferForColor(RenderSurfaceBase* surface) { return FramebufferForColorLayer(surface, 0); }
    GLObjectName FramebufferForColorLayer(RenderSurfaceBase* surface, int layer);
    GLObjectName FramebufferForDepth(RenderSurfaceBase* surface);
    void RequestSetup(const GfxRenderTargetSetup& setup);
    // The framebuffer that reads one layer of a layered multisampled target at a time while it
    // is resolved (made when missing).
    GLObjectName ResolveFramebuffer();
    void ApplyPendingSetup(bool clearFollows);
    void SetViewportRect(const RectInt& rect);
    void SetScissorRect(const RectInt& rect);
    // After GL state was forgotten: the requested setup is bound again at the next use.
    void ResetBindings();
    void DiscardSurfaceContents(RenderSurfaceBase* surface);
    // Where the driver asks for it: the bound framebuffer's depth and stencil are not kept past
    // the frame (with onlyWhenDefault, only the default framebuffer's).
    void DiscardAtFrameEnd(bool onlyWhenDefault);
    // Around a resolve out of the bound framebuffer: before it, a depth that will not be stored is
    // dropped; after it, DiscardBeforeSwitch drops every attachment that will not be stored.
    void InvalidateDepthBeforeResolve();
    // The applied attachments whose pending store action is don't care are invalidated.
    void DiscardBeforeSwitch();
    // flags: bit 0 colour, bit 1 depth, bit 2 stencil.
    void ClearTarget(uint32_t flags, const float* color, float depth, int stencil);
    // In the current context; the other contexts of the list are told to forget the surface.
    void DestroySurface(RenderSurfaceBase* surface, GLContextListGLES* contexts);
    // In a context that is not current: its framebuffers go when it is current again.
    void ForgetSurface(RenderSurfaceBase* surface);
    // A host surface freed without the device's own clean-up: the setups stop naming it.
    void DropSurfaceFromSetups(const RenderSurfaceBase* surface);
    void ProcessDestroyedSurfaces();
    // Binds the default framebuffer (the context just became current).
    void BindDefaultFramebuffer();
    // The blit program of this context, built on first use: it keeps the sampled alpha and does
    // not convert.
    BlitProgramGLES& BlitHelper();
    void ReleaseBlitHelper() { blitHelper.Release(m_Api); }
    ApiGLESImpl& GetApi() { return m_Api; }

    const GfxRenderTargetSetup& GetRequestedSetup() const { return requestedSetup; }
    const GfxRenderTargetSetup& GetAppliedSetup() const { return appliedSetup; }
    GLObjectName GetDefaultFramebuffer() const { return defaultFramebuffer; }
    bool IsSetupPending() const { return setupPending; }
    size_t GetFramebufferCount() const { return cache.size(); }
    RenderSurfaceBase* GetDefaultColorSurface() { return &defaultColorSurface; }
    RenderSurfaceBase* GetDefaultDepthSurface() { return &defaultDepthSurface; }

private:
    void BindSetup(bool requested);
    // separateStencil: the stencil goes by a call of its own instead of with the depth.
    void InvalidateAttachments(const bool* colors, bool depth, bool separateStencil);
    void RestoreAfterLoss();
    void AttachTexture(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface, GLenum attachment, const TextureGLES& texture);
    void DeleteFramebuffersWhere(bool (*uses)(const RenderTargetKeyGLES&, uint32_t), uint32_t value, bool skipSystem);
    void RebuildDefaultSetup();
    void LabelLikeAttachments(const GfxRenderTargetSetup& setup, GLObjectName framebuffer);

    ApiGLESImpl& m_Api;
    DeviceStateGLES* m_Device;
    std::map<RenderTargetKeyGLES, GLObjectName> cache;
    GfxRenderTargetSetup defaultSetup{};
    GfxRenderTargetSetup appliedSetup{};
    GLObjectName boundFramebuffer{0, kAnyGLContext};
    RectInt m_GLViewport;
    RectInt m_GLScissor;
    bool appliedValid = false;
    GfxRenderTargetSetup requestedSetup{};
    GLObjectName requestedFramebuffer{0, kAnyGLContext};
    RectInt requestedViewport;
    RectInt requestedScissor;
    bool requestedValid = false;
    uint32_t pendingLoadActions[9] = {};
    uint32_t pendingStoreActions[9] = {};
    bool setupPending = false;
    GLObjectName defaultFramebuffer{0, kAnyGLContext};
    GLObjectName resolveFramebuffer{0, kAnyGLContext};
    RenderSurfaceGLES defaultColorSurface{};
    RenderSurfaceGLES defaultDepthSurface{};
    std::vector<uint32_t> destroyedTextures;
    std::vector<uint32_t> destroyedRenderbuffers;
    BlitProgramGLES blitHelper;
};
