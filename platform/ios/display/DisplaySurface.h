// The record host and engine share per display: the presentable system buffer, an optional scaled
// target, an optional multisampled buffer, depth, and the engine render surfaces over them; and
// the parameters the buffers are built from.
#pragma once
#include <cstdint>

struct RenderSurfaceBase;

struct RenderingSurfaceParams
{
    int32_t msaaSampleCount = 1;      // 1: none
    int32_t renderW = -1;             // <= 0: the screen's
    int32_t renderH = -1;
    int32_t srgb = 0;
    int32_t wideColor = 0;            // Metal only
    int32_t metalFramebufferOnly = 0;
    int32_t metalMemorylessDepth = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t useCVTextureCache = 0;
};

struct RederDisplaySurfaceBase
{
    virtual ~RederDisplaySurfaceBase() = default;

    RenderSurfaceBase* engineColorSurface = nullptr;
    RenderSurfaceBase* engineDepthSurface = nullptr;
    // The screen's buffer as an engine surface (OpenGL ES: only when the engine renders elsewhere).
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    void* textureCache = nullptr;
    void* textureCacheTexture = nullptr;
    void* pixelBuffer = nullptr;
    uint32_t renderWidth = 0, renderHeight = 0;
    uint32_t screenWidth = 0, screenHeight = 0;
    int32_t sampleCount = 0;   // 0 or the sample count when multisampling is supported
    int32_t useTextureCache = 0, srgbBuffers = 0, wideGamut = 0;
    int32_t noDepth = 0;
    int32_t allowCapture = 0;
    int32_t depthWithoutMemory = 0;
    int32_t framebufferOnly = 0;
    int32_t api = 0;
};

// How one rendering API builds, presents and drops a display's buffers.
class DisplaySurfaceApi
{
public:
    virtual ~DisplaySurfaceApi() = default;
    // A zero-filled record of the API's own kind, with its context or queues.
    virtual RederDisplaySurfaceBase* CreateRecord() = 0;
    virtual bool HasPresentableBuffer(const RederDisplaySurfaceBase& surface) = 0;
    virtual void CreateSystemBuffer(RederDisplaySurfaceBase& surface) = 0;
    virtual void CreateTargetBuffers(RederDisplaySurfaceBase& surface) = 0;
    virtual void CreateDepthBuffer(RederDisplaySurfaceBase& surface) = 0;
    virtual void CreateEngineSurfaces(RederDisplaySurfaceBase& surface) = 0;
    // Resolve and copy onto the screen, then present.
    virtual void PreparePresent(RederDisplaySurfaceBase& surface) = 0;
    virtual void Present(RederDisplaySurfaceBase& surface) = 0;
    virtual void StartFrame(RederDisplaySurfaceBase&) {}
    // Makes the display's context current (OpenGL ES).
    virtual void MakeContextCurrent(RederDisplaySurfaceBase&) {}
    virtual void EndFrame(RederDisplaySurfaceBase&) {}
    virtual void ReleaseEngineSurfaces(RederDisplaySurfaceBase& surface) = 0;
    // Every buffer and surface, then the record.
    virtual void DestroyRecord(RederDisplaySurfaceBase* surface) = 0;
};
