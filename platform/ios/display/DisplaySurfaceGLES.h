// OpenGL ES display surfaces: a present renderbuffer of screen size stands in for the layer's
// drawable, with an optional scaled target texture, an optional multisampled buffer and depth,
// all in the main display's context. Present reads the present framebuffer back for whoever
// shows or writes the frame.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "platform/ios/display/DisplaySurface.h"

struct RederDisplaySurfaceGLES : RederDisplaySurfaceBase
{
    void* glContext = nullptr;
    bool ownsContext = false; // a display's own context, not the device's
    uint32_t presentFramebuffer = 0, presentColorRenderbuffer = 0;
    uint32_t scaledFramebuffer = 0, scaledColorTexture = 0;
    uint32_t multisampleFramebuffer = 0, multisampleColorRenderbuffer = 0;
    RenderSurfaceBase* resolvedColorSurface = nullptr;
    uint32_t depthRenderbuffer = 0;
    // The present buffer scaled down for a sink that shows less (see SetShownSize).
    uint32_t shownFramebuffer = 0, shownColorRenderbuffer = 0, shownColorTexture = 0, shownWidth = 0, shownHeight = 0;
    bool shownBgra = false; // the shown buffer is a texture of BGRA texels
    uint32_t colorBufferFormat = 0x8058;   // GL_RGBA8_OES
    uint32_t depthBufferFormat = 0;
};

// What happened to the buffers, for tests of what present costs.
struct DisplayPresentCountsGLES
{
    uint32_t resolveBlits = 0;     // multisample resolves
    uint32_t surfaceCopies = 0;    // PlayerResolveSurface calls
    uint32_t discards = 0;         // frames whose buffers were dropped after the copy
};

class DisplaySurfaceApiGLES final : public DisplaySurfaceApi
{
public:
    // Rows are top row first, RGBA8.
    using FrameSink = std::function<void(const uint8_t* rgba, uint32_t width, uint32_t height)>;
    using FrameFilter = std::function<bool()>;
    // Given the screen's size, the smaller size the sink shows this frame at; false: all of it.
    using FrameShownSize = std::function<bool(uint32_t& width, uint32_t& height)>;
    // Where a late frame of a size goes: rows top first, 4 bytes a pixel. bgra comes in true when
    // the frame can be read as B, G, R, A and goes out true when the memory wants that order.
    using FrameMemory = std::function<uint8_t*(uint32_t width, uint32_t height, bool& bgra)>;
    using FrameRead = std::function<void(uint32_t width, uint32_t height)>;

    explicit DisplaySurfaceApiGLES(bool packedDepthStencil = true);
    // OpenGL ES 2 learns it from the device's extensions, after the main display's record exists.
    void SetPackedDepthStencil(bool packedDepthStencil) { m_PackedDepthStencil = packedDepthStencil; }
    ~DisplaySurfaceApiGLES() override;

    RederDisplaySurfaceBase* CreateRecord() override;
    bool HasPresentableBuffer(const RederDisplaySurfaceBase& surface) override;
    void CreateSystemBuffer(RederDisplaySurfaceBase& surface) override;
    void CreateTargetBuffers(RederDisplaySurfaceBase& surface) override;
    void CreateDepthBuffer(RederDisplaySurfaceBase& surface) override;
    void CreateEngineSurfaces(RederDisplaySurfaceBase& surface) override;
    void PreparePresent(RederDisplaySurfaceBase& surface) override;
    void Present(RederDisplaySurfaceBase& surface) override;
    void MakeContextCurrent(RederDisplaySurfaceBase& surface) override;
    void ReleaseEngineSurfaces(RederDisplaySurfaceBase& surface) override;
    void DestroyRecord(RederDisplaySurfaceBase* surface) override;

    // Present reads the frame back only when a sink is set and, if a filter is set too, the filter
    // wants the frame; a frame it does not want reaches the sink without pixels (rgba null).
    void SetFrameSink(FrameSink sink, FrameFilter wanted = {})
    {
        m_Sink = std::move(sink);
        m_Wanted = std::move(wanted);
    }
    // A sink that shows the frame smaller gets it scaled down by its nearest pixels on the GPU:
    // reading back and turning a whole screen costs more than the rasteriser's own copy (OpenGL
    // ES 3 only).
    void SetShownSize(FrameShownSize shownSize) { m_ShownSize = std::move(shownSize); }
    // Frames the filter answers true for (asked at present) reach the sink later: on a software
    // rasteriser resolving and reading a frame wait until it is drawn, so they wait for the device's
    // next use of a target (DeferPresentGLES), and the next frame's work up to there overlaps the
    // drawing. A frame that a screenshot or a render delegate needs at present is never late.
    void SetLateFrames(FrameFilter late) { m_Late = std::move(late); }
    // Late frames are read straight into memory of the sink's, at the shown size (the blit turns
    // and scales them; OpenGL ES 3), and read tells it they are there; the sink itself sees them at
    // present, without pixels.
    void SetLateFrameMemory(FrameMemory memory, FrameRead read)
    {
        m_LateMemory = std::move(memory);
        m_LateRead = std::move(read);
    }
    // The late frame, if any, reaches the sink now.
    void FinishLateFrame();
    const DisplayPresentCountsGLES& GetCounts() const { return m_Counts; }

private:
    bool m_MainMade = false;
    void DropSystemBuffer(RederDisplaySurfaceGLES& surface);
    void DropTargetBuffers(RederDisplaySurfaceGLES& surface);
    void DropDepthBuffer(RederDisplaySurfaceGLES& surface);
    // Resolve before present: multisample resolve, screenshot, the delegate, the copy onto the
    // screen when a target exists, then dropping what the frame no longer needs.
    void PreparePresentGLES(RederDisplaySurfaceGLES& surface);
    void CopyTargetToScreen(RederDisplaySurfaceGLES* surface);
    void DiscardFrameBuffers(RederDisplaySurfaceGLES& surface);
    void DropShownBuffer(RederDisplaySurfaceGLES& surface);
    bool ReadShownFrame(RederDisplaySurfaceGLES& surface, uint32_t width, uint32_t height);
    bool IsLate(const RederDisplaySurfaceGLES& surface);
    bool ReadsLateFramesIntoMemory() const;
    void BlitShownFrame(RederDisplaySurfaceGLES& surface, uint32_t shownWidth, uint32_t shownHeight, bool bgra);
    void ReadLateFrameIntoMemory(RederDisplaySurfaceGLES& surface);
    void ReadFrame(RederDisplaySurfaceGLES& surface);
    static void FinishLate(void* surfaceApi);

    bool m_PackedDepthStencil;
    FrameSink m_Sink;
    FrameFilter m_Wanted;
    FrameShownSize m_ShownSize;
    FrameFilter m_Late;
    FrameMemory m_LateMemory;
    FrameRead m_LateRead;
    RederDisplaySurfaceGLES* m_Deferring = nullptr;   // between PreparePresent and Present
    RederDisplaySurfaceGLES* m_LateSurface = nullptr; // presented, not yet read
    DisplayPresentCountsGLES m_Counts;
    std::vector<uint8_t> m_Pixels;
};

// Gives the host frame's context switching (GLESContext.h) the host's EGL contexts and the OpenGL
// ES device, which the display library is the first to link together.
void InstallGLESContextHooks();
