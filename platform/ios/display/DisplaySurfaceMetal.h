// Metal display surfaces: the view's layer with its drawables, an optional scaled target, an
// optional multisampled texture, depth and stencil, and the engine surfaces over them. Each frame
// the engine's surfaces point at a proxy texture; the real drawable is fetched only when a pass
// first needs the back buffer. With a frame sink, the main display's presented frames are read
// back (through a blit: drawables are private) once the GPU is past them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "engine/gfx/metal/MetalApi.h"
#include "platform/ios/display/DisplaySurface.h"
#include "platform/linux/metal/MetalStandIn.h"
#include "platform/linux/metal/MetalStandInLayer.h"

struct RederDisplaySurfaceMTL : RederDisplaySurfaceBase
{
    std::unique_ptr<CAMetalLayer> drawableLayer;
    MetalRef<MTLDevice> device;
    MetalRef<MTLCommandQueue> commandQueue;
    MetalRef<MTLCommandQueue> presentCommandQueue;
    MetalRef<MTLCommandBuffer> presentCommandBuffer;
    MetalRef<MTLTexture> drawable;   // this frame's drawable texture once acquired
    MetalRef<MTLTexture> drawableProxies[2];
    int32_t proxyClearFlags[2] = {0, 0};
    MetalRef<MTLTexture> systemColorTexture;
    MetalRef<MTLTexture> targetColorRT;
    MetalRef<MTLTexture> targetAAColorRT;
    MetalRef<MTLTexture> depthTexture;
    MetalRef<MTLTexture> stencilTexture;
    MTLPixelFormat colorBufferFormat = MTLPixelFormatInvalid;
    MTLPixelFormat depthBufferFormat = MTLPixelFormatInvalid;
    // What the engine's surfaces hand back to fetch the drawable.
    HostDisplaySurface hostDisplay;
    bool mainDisplay = false;
    // Main display: whether the host presented this frame, and the drawable it showed; read
    // back at frame end.
    bool presentRequested = false;
    MetalRef<MTLTexture> presentedThisFrame;
};

class DisplaySurfaceApiMetal final : public DisplaySurfaceApi
{
public:
    // Rows are top row first, RGBA8.
    using FrameSink = std::function<void(const uint8_t* rgba, uint32_t width, uint32_t height)>;

    DisplaySurfaceApiMetal() = default;
    ~DisplaySurfaceApiMetal() override;

    // The first record made is the main display's.
    RederDisplaySurfaceBase* CreateRecord() override;
    bool HasPresentableBuffer(const RederDisplaySurfaceBase& surface) override;
    void CreateSystemBuffer(RederDisplaySurfaceBase& surface) override;
    void CreateTargetBuffers(RederDisplaySurfaceBase& surface) override;
    void CreateDepthBuffer(RederDisplaySurfaceBase& surface) override;
    void CreateEngineSurfaces(RederDisplaySurfaceBase& surface) override;
    void PreparePresent(RederDisplaySurfaceBase& surface) override;
    void Present(RederDisplaySurfaceBase& surface) override;
    void StartFrame(RederDisplaySurfaceBase& surface) override;
    void EndFrame(RederDisplaySurfaceBase& surface) override;
    void ReleaseEngineSurfaces(RederDisplaySurfaceBase& surface) override;
    void DestroyRecord(RederDisplaySurfaceBase* surface) override;

    // Every frame the host presented on the main display goes to the sink at its frame end; a
    // frame that showed no drawable repeats the last image (a cleared screen before the first).
    void SetFrameSink(FrameSink sink) { m_Sink = std::move(sink); }
    // The colour pixel format for the surface's settings.
    static MTLPixelFormat ColorPixelFormat(const RederDisplaySurfaceBase& surface);

private:
    void SinkPresentedFrame(RederDisplaySurfaceMTL& surface);
    void PointEngineColorAtSystemTexture(RederDisplaySurfaceMTL& surface);

    RederDisplaySurfaceMTL* m_Main = nullptr;
    FrameSink m_Sink;
    std::vector<uint8_t> m_LastFrame;
    uint32_t m_LastWidth = 0, m_LastHeight = 0;
};

// While connected, the Metal device ends and starts every display's frame at each present and
// renders the next frame into the main display's surfaces.
void ConnectMetalDisplayFrames(bool connect);
