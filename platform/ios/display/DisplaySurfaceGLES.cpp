#include "platform/ios/display/DisplaySurfaceGLES.h"
#include <cstring>
#include <utility>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/gles/DeferredPresentGLES.h"
#include "engine/gfx/gles/GLIncludes.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/PlayerSurfacesGLES.h"
#include "platform/ios/app/GLESContext.h"
#include "platform/ios/display/RenderPluginDelegate.h"
#include "platform/ios/display/TextureCache.h"
#include "platform/linux/corevideo/CoreVideo.h"
#include "platform/linux/egl/EglContexts.h"

namespace
{
// The few GL calls the display buffers need, looked up once from the host's GL.
struct DisplayGLCalls
{
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC renderbufferStorageMultisample;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLGENTEXTURESPROC genTextures;
    PFNGLDELETETEXTURESPROC deleteTextures;
    PFNGLBINDTEXTUREPROC bindTexture;
    PFNGLTEXPARAMETERIPROC texParameteri;
    PFNGLTEXIMAGE2DPROC texImage2D;
    PFNGLGETINTEGERVPROC getIntegerv;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
    PFNGLINVALIDATEFRAMEBUFFERPROC invalidateFramebuffer;
    PFNGLREADPIXELSPROC readPixels;
    PFNGLPIXELSTOREIPROC pixelStorei;
    PFNGLFLUSHPROC flush;
};

template<class T>
void LoadDisplayGLCall(T& call, const char* name)
{
    call = reinterpret_cast<T>(HostLookupGLFunction(name));
}

const DisplayGLCalls& DisplayGL()
{
    static const DisplayGLCalls s_Calls = [] {
        DisplayGLCalls c{};
        LoadDisplayGLCall(c.genFramebuffers, "glGenFramebuffers");
        LoadDisplayGLCall(c.deleteFramebuffers, "glDeleteFramebuffers");
        LoadDisplayGLCall(c.bindFramebuffer, "glBindFramebuffer");
        LoadDisplayGLCall(c.genRenderbuffers, "glGenRenderbuffers");
        LoadDisplayGLCall(c.deleteRenderbuffers, "glDeleteRenderbuffers");
        LoadDisplayGLCall(c.bindRenderbuffer, "glBindRenderbuffer");
        LoadDisplayGLCall(c.renderbufferStorage, "glRenderbufferStorage");
        LoadDisplayGLCall(c.renderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        LoadDisplayGLCall(c.framebufferRenderbuffer, "glFramebufferRenderbuffer");
        LoadDisplayGLCall(c.framebufferTexture2D, "glFramebufferTexture2D");
        LoadDisplayGLCall(c.genTextures, "glGenTextures");
        LoadDisplayGLCall(c.deleteTextures, "glDeleteTextures");
        LoadDisplayGLCall(c.bindTexture, "glBindTexture");
        LoadDisplayGLCall(c.texParameteri, "glTexParameteri");
        LoadDisplayGLCall(c.texImage2D, "glTexImage2D");
        LoadDisplayGLCall(c.getIntegerv, "glGetIntegerv");
        LoadDisplayGLCall(c.blitFramebuffer, "glBlitFramebuffer");
        LoadDisplayGLCall(c.invalidateFramebuffer, "glInvalidateFramebuffer");
        LoadDisplayGLCall(c.readPixels, "glReadPixels");
        LoadDisplayGLCall(c.pixelStorei, "glPixelStorei");
        LoadDisplayGLCall(c.flush, "glFlush");
        return c;
    }();
    return s_Calls;
}

// Binds through the device so its cached bindings stay right; target 1 read, 0 draw.
void BindDisplayFramebuffer(int target, uint32_t framebuffer)
{
    if (GetRealGfxDevice() != nullptr)
        PlayerGLESBindFramebuffer(target, framebuffer);
    else
        DisplayGL().bindFramebuffer(target == 1 ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER, framebuffer);
}

// Makes a context (the display's) current for the scope and puts the previous one back.
class DisplayContextGuard
{
public:
    explicit DisplayContextGuard(const RederDisplaySurfaceGLES& surface) : DisplayContextGuard(surface.glContext) {}
    explicit DisplayContextGuard(void* context) : m_Previous(HostCurrentEAGLContext())
    {
        if (context != nullptr && context != m_Previous && HostSetCurrentEAGLContext(context))
        {
            m_Switched = true;
            PlayerGLESContextChanged(context);
        }
    }
    ~DisplayContextGuard()
    {
        if (m_Switched && HostSetCurrentEAGLContext(m_Previous))
            PlayerGLESContextChanged(m_Previous);
    }
    DisplayContextGuard(const DisplayContextGuard&) = delete;
    DisplayContextGuard& operator=(const DisplayContextGuard&) = delete;

private:
    void* m_Previous;
    bool m_Switched = false;
};

void DeleteDisplayFramebuffer(uint32_t& name)
{
    if (name != 0)
        DisplayGL().deleteFramebuffers(1, &name);
    name = 0;
}

void DeleteDisplayRenderbuffer(uint32_t& name)
{
    if (name != 0)
        DisplayGL().deleteRenderbuffers(1, &name);
    name = 0;
}

// Storage of the display's sample count when it multisamples, else single-sampled.
void DisplayRenderbufferStorage(const RederDisplaySurfaceGLES& surface, uint32_t format)
{
    if (surface.sampleCount > 1)
        DisplayGL().renderbufferStorageMultisample(GL_RENDERBUFFER, surface.sampleCount, format, GLsizei(surface.renderWidth), GLsizei(surface.renderHeight));
    else
        DisplayGL().renderbufferStorage(GL_RENDERBUFFER, format, GLsizei(surface.renderWidth), GLsizei(surface.renderHeight));
}

RederDisplaySurfaceGLES& AsGLES(RederDisplaySurfaceBase& surface)
{
    return static_cast<RederDisplaySurfaceGLES&>(surface);
}

PlayerSurfaceSize DisplaySurfaceSize(uint32_t width, uint32_t height, uint32_t samples)
{
    PlayerSurfaceSize size;
    size.width = width;
    size.height = height;
    size.samples = samples == 0 ? 1 : samples;
    return size;
}
} // namespace

DisplaySurfaceApiGLES::DisplaySurfaceApiGLES(bool packedDepthStencil) : m_PackedDepthStencil(packedDepthStencil)
{
}

DisplaySurfaceApiGLES::~DisplaySurfaceApiGLES()
{
    FinishLateFrame();
}

RederDisplaySurfaceBase* DisplaySurfaceApiGLES::CreateRecord()
{
    RederDisplaySurfaceGLES* surface = new RederDisplaySurfaceGLES();
    // The first record is the main display's, whose context the device renders in (the glue keeps
    // it, since the device's clean-up outlives the record); every other display gets a context of
    // its own in the launch context's share group.
    if (!m_MainMade)
    {
        m_MainMade = true;
        surface->glContext = MakeMainDisplayEAGLContext();
        return surface;
    }
    surface->glContext = CreateContextInLaunchShareGroup(HostSelectedRenderingApi() == 2 ? 1 : 2);
    surface->ownsContext = surface->glContext != nullptr;
    if (surface->glContext == nullptr)
        surface->glContext = HostRenderingEAGLContext();
    return surface;
}

void DisplaySurfaceApiGLES::MakeContextCurrent(RederDisplaySurfaceBase& surface)
{
    void* context = AsGLES(surface).glContext;
    if (context != nullptr && context != HostCurrentEAGLContext() && HostSetCurrentEAGLContext(context))
        PlayerGLESContextChanged(context);
}

bool DisplaySurfaceApiGLES::HasPresentableBuffer(const RederDisplaySurfaceBase& surface)
{
    return static_cast<const RederDisplaySurfaceGLES&>(surface).presentFramebuffer != 0;
}

void DisplaySurfaceApiGLES::CreateSystemBuffer(RederDisplaySurfaceBase& base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    DisplayContextGuard guard(surface);
    DropSystemBuffer(surface);
    const DisplayGLCalls& gl = DisplayGL();
    surface.colorBufferFormat = GL_RGBA8_OES;
    gl.genRenderbuffers(1, &surface.presentColorRenderbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, surface.presentColorRenderbuffer);
    // The layer's drawable: a renderbuffer of the screen's size.
    gl.renderbufferStorage(GL_RENDERBUFFER, surface.colorBufferFormat, GLsizei(surface.screenWidth), GLsizei(surface.screenHeight));
    gl.genFramebuffers(1, &surface.presentFramebuffer);
    BindDisplayFramebuffer(0, surface.presentFramebuffer);
    gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.presentColorRenderbuffer);
}

void DisplaySurfaceApiGLES::DropSystemBuffer(RederDisplaySurfaceGLES& surface)
{
    if (surface.presentFramebuffer == 0 && surface.presentColorRenderbuffer == 0)
        return;
    DisplayGL().bindRenderbuffer(GL_RENDERBUFFER, 0);
    BindDisplayFramebuffer(0, 0);
    DeleteDisplayRenderbuffer(surface.presentColorRenderbuffer);
    // Depth hangs off the present framebuffer when nothing else exists.
    if (surface.scaledFramebuffer == 0 && surface.multisampleFramebuffer == 0)
        DeleteDisplayRenderbuffer(surface.depthRenderbuffer);
    DeleteDisplayFramebuffer(surface.presentFramebuffer);
}

void DisplaySurfaceApiGLES::CreateTargetBuffers(RederDisplaySurfaceBase& base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    DisplayContextGuard guard(surface);
    DropTargetBuffers(surface);
    const DisplayGLCalls& gl = DisplayGL();
    if (surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight || surface.useTextureCache)
    {
        // A cache that cannot be made leaves an ordinary texture as the target.
        if (surface.useTextureCache && (surface.textureCache = CreateCVTextureCache()) != nullptr)
        {
            surface.textureCacheTexture = CreateReadableRTFromCVTextureCache(surface.textureCache, surface.renderWidth, surface.renderHeight, &surface.pixelBuffer);
            if (surface.textureCacheTexture != nullptr)
                surface.scaledColorTexture = GetGLTextureFromCVTextureCache(surface.textureCacheTexture);
        }
        if (surface.scaledColorTexture == 0)
            gl.genTextures(1, &surface.scaledColorTexture);
        GLint previous = 0;
        gl.getIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        gl.bindTexture(GL_TEXTURE_2D, surface.scaledColorTexture);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (surface.textureCacheTexture == nullptr)
            gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface.renderWidth), GLsizei(surface.renderHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.bindTexture(GL_TEXTURE_2D, GLuint(previous));
        gl.genFramebuffers(1, &surface.scaledFramebuffer);
        BindDisplayFramebuffer(0, surface.scaledFramebuffer);
        gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.scaledColorTexture, 0);
    }
    if (surface.sampleCount > 1)
    {
        gl.genRenderbuffers(1, &surface.multisampleColorRenderbuffer);
        gl.bindRenderbuffer(GL_RENDERBUFFER, surface.multisampleColorRenderbuffer);
        DisplayRenderbufferStorage(surface, surface.colorBufferFormat);
        gl.genFramebuffers(1, &surface.multisampleFramebuffer);
        BindDisplayFramebuffer(0, surface.multisampleFramebuffer);
        gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.multisampleColorRenderbuffer);
    }
}

void DisplaySurfaceApiGLES::DropTargetBuffers(RederDisplaySurfaceGLES& surface)
{
    if (surface.scaledColorTexture != 0)
    {
        PlayerGLESTextureDeleted(surface.scaledColorTexture);
        // The cache's own texture goes with the cache texture below.
        if (surface.textureCacheTexture == nullptr)
            DisplayGL().deleteTextures(1, &surface.scaledColorTexture);
        surface.scaledColorTexture = 0;
    }
    if (surface.scaledFramebuffer != 0 || surface.multisampleFramebuffer != 0)
    {
        BindDisplayFramebuffer(0, 0);
        BindDisplayFramebuffer(1, 0);
    }
    for (void** cacheObject : {&surface.textureCacheTexture, &surface.pixelBuffer, &surface.textureCache})
    {
        CFRelease(*cacheObject);
        *cacheObject = nullptr;
    }
    DeleteDisplayFramebuffer(surface.scaledFramebuffer);
    DeleteDisplayRenderbuffer(surface.multisampleColorRenderbuffer);
    DeleteDisplayFramebuffer(surface.multisampleFramebuffer);
}

void DisplaySurfaceApiGLES::CreateDepthBuffer(RederDisplaySurfaceBase& base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    DisplayContextGuard guard(surface);
    DropDepthBuffer(surface);
    if (surface.noDepth)
        return;
    const DisplayGLCalls& gl = DisplayGL();
    surface.depthBufferFormat = m_PackedDepthStencil ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    gl.genRenderbuffers(1, &surface.depthRenderbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    DisplayRenderbufferStorage(surface, surface.depthBufferFormat);
    const uint32_t framebuffer = surface.multisampleFramebuffer != 0 ? surface.multisampleFramebuffer
                                 : surface.scaledFramebuffer != 0    ? surface.scaledFramebuffer
                                                                     : surface.presentFramebuffer;
    BindDisplayFramebuffer(0, framebuffer);
    gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
    if (m_PackedDepthStencil)
        gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface.depthRenderbuffer);
}

void DisplaySurfaceApiGLES::DropDepthBuffer(RederDisplaySurfaceGLES& surface)
{
    DeleteDisplayRenderbuffer(surface.depthRenderbuffer);
}

void DisplaySurfaceApiGLES::CreateEngineSurfaces(RederDisplaySurfaceBase& base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    DisplayContextGuard guard(surface);
    const uint32_t samples = surface.sampleCount > 1 ? uint32_t(surface.sampleCount) : 1;
    const PlayerSurfaceSize renderSize = DisplaySurfaceSize(surface.renderWidth, surface.renderHeight, samples);
    // The engine renders into the multisample buffer, else the target texture, else the screen.
    if (surface.multisampleColorRenderbuffer != 0)
        surface.engineColorSurface = PlayerCreateSurfaceGLES(surface.engineColorSurface, 1, 0, surface.multisampleColorRenderbuffer, surface.colorBufferFormat, renderSize);
    else if (surface.scaledColorTexture != 0)
        surface.engineColorSurface = PlayerCreateSurfaceGLES(surface.engineColorSurface, 1, surface.scaledColorTexture, 0, surface.colorBufferFormat, renderSize);
    else
        surface.engineColorSurface = PlayerCreateSurfaceGLES(surface.engineColorSurface, 1, 0, surface.presentColorRenderbuffer, surface.colorBufferFormat, renderSize);
    if (surface.depthRenderbuffer != 0)
        surface.engineDepthSurface = PlayerCreateSurfaceGLES(surface.engineDepthSurface, 0, 0, surface.depthRenderbuffer, surface.depthBufferFormat, renderSize);
    else
        surface.engineDepthSurface = PlayerCreateDummyDepthSurface(surface.engineDepthSurface, 0, renderSize);
    const uint32_t engineFramebuffer = surface.multisampleFramebuffer != 0 ? surface.multisampleFramebuffer
                                       : surface.scaledFramebuffer != 0    ? surface.scaledFramebuffer
                                                                           : surface.presentFramebuffer;
    PlayerGLESAttachSurfaces(surface.engineColorSurface, surface.engineDepthSurface, engineFramebuffer);

    const bool rendersElsewhere = surface.multisampleColorRenderbuffer != 0 || surface.scaledColorTexture != 0;
    if (rendersElsewhere)
    {
        const PlayerSurfaceSize screenSize = DisplaySurfaceSize(surface.screenWidth, surface.screenHeight, 1);
        surface.systemColorBuffer = PlayerCreateSurfaceGLES(surface.systemColorBuffer, 1, 0, surface.presentColorRenderbuffer, surface.colorBufferFormat, screenSize);
        surface.systemDepthBuffer = PlayerCreateDummyDepthSurface(surface.systemDepthBuffer, 0, screenSize);
        PlayerGLESAttachSurfaces(surface.systemColorBuffer, surface.systemDepthBuffer, surface.presentFramebuffer);
    }
    else
    {
        PlayerDestroyRenderSurface(surface.systemColorBuffer);
        PlayerDestroyRenderSurface(surface.systemDepthBuffer);
        surface.systemColorBuffer = surface.systemDepthBuffer = nullptr;
    }
    if (surface.multisampleColorRenderbuffer != 0 && surface.scaledColorTexture != 0)
        surface.resolvedColorSurface = PlayerCreateSurfaceGLES(surface.resolvedColorSurface, 1, surface.scaledColorTexture, 0, surface.colorBufferFormat,
                                                               DisplaySurfaceSize(surface.renderWidth, surface.renderHeight, 1));
    else
    {
        PlayerDestroyRenderSurface(surface.resolvedColorSurface);
        surface.resolvedColorSurface = nullptr;
    }
}

void DisplaySurfaceApiGLES::PreparePresent(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    FinishLateFrame();
    if (IsLate(surface))
    {
        // The drawing starts now; resolving waits for it later.
        m_Deferring = &surface;
        DisplayContextGuard guard(surface);
        DisplayGL().flush();
        return;
    }
    PreparePresentGLES(surface);
}

bool DisplaySurfaceApiGLES::IsLate(const RederDisplaySurfaceGLES& surface)
{
    if (!m_Late || !m_Sink || surface.glContext == nullptr || surface.presentColorRenderbuffer == 0)
        return false;
    if ((surface.allowCapture && PlayerScreenCapturePending()) || GetRenderDelegate() != nullptr)
        return false;
    return m_Late();
}

void DisplaySurfaceApiGLES::PreparePresentGLES(RederDisplaySurfaceGLES& surface)
{
    DisplayContextGuard guard(surface);
    const DisplayGLCalls& gl = DisplayGL();
    const uint32_t resolveInto = surface.scaledFramebuffer != 0 ? surface.scaledFramebuffer : surface.presentFramebuffer;
    if (surface.sampleCount > 1 && surface.multisampleFramebuffer != 0)
    {
        BindDisplayFramebuffer(1, surface.multisampleFramebuffer);
        BindDisplayFramebuffer(0, resolveInto);
        const GLenum depthStencil[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        gl.invalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        const GLint w = GLint(surface.renderWidth), h = GLint(surface.renderHeight);
        gl.blitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ++m_Counts.resolveBlits;
    }
    if (surface.allowCapture && PlayerScreenCapturePending())
    {
        BindDisplayFramebuffer(1, resolveInto);
        PlayerScreenCaptureFromFramebuffer();
    }
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->onFrameResolved();
    if (surface.scaledColorTexture != 0)
        CopyTargetToScreen(&surface);
    if (PlayerGLESCanDiscard() && DisplayGL().invalidateFramebuffer != nullptr)
        DiscardFrameBuffers(surface);
}

// The screen copy belongs to the main display's context, whichever display presents. Without
// its screen surfaces (engine surfaces released) there is nowhere to copy to.
void DisplaySurfaceApiGLES::CopyTargetToScreen(RederDisplaySurfaceGLES* surface)
{
    DisplayContextGuard mainContext(HostMainDisplayEAGLContext());
    Assert(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0);
    if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        return;
    PlayerResolveSurface(surface->resolvedColorSurface != nullptr ? surface->resolvedColorSurface : surface->engineColorSurface, surface->systemColorBuffer,
                         surface->systemDepthBuffer);
    ++m_Counts.surfaceCopies;
}

void DisplaySurfaceApiGLES::DiscardFrameBuffers(RederDisplaySurfaceGLES& surface)
{
    // Nothing rendered this frame is read again: only the present buffer's colour goes on screen.
    const DisplayGLCalls& gl = DisplayGL();
    const GLenum everything[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (surface.multisampleFramebuffer != 0)
    {
        BindDisplayFramebuffer(1, surface.multisampleFramebuffer);
        gl.invalidateFramebuffer(GL_READ_FRAMEBUFFER, 3, everything);
    }
    if (surface.scaledFramebuffer != 0)
    {
        BindDisplayFramebuffer(0, surface.scaledFramebuffer);
        gl.invalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 3, everything);
    }
    BindDisplayFramebuffer(0, surface.presentFramebuffer);
    gl.invalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, everything + 1);
    ++m_Counts.discards;
}

void DisplaySurfaceApiGLES::Present(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    if (m_Deferring == &surface)
    {
        m_Deferring = nullptr;
        m_LateSurface = &surface;
        // Read into the sink's memory, the frame reaches the sink itself now, without pixels.
        if (ReadsLateFramesIntoMemory())
            m_Sink(nullptr, surface.screenWidth, surface.screenHeight);
        DeferPresentGLES(&FinishLate, this);
        return;
    }
    if (surface.glContext == nullptr || surface.presentColorRenderbuffer == 0 || !m_Sink)
        return;
    if (m_Wanted && !m_Wanted())
    {
        m_Sink(nullptr, surface.screenWidth, surface.screenHeight);
        return;
    }
    ReadFrame(surface);
}

void DisplaySurfaceApiGLES::FinishLate(void* surfaceApi)
{
    DisplaySurfaceApiGLES& self = *static_cast<DisplaySurfaceApiGLES*>(surfaceApi);
    RederDisplaySurfaceGLES* surface = std::exchange(self.m_LateSurface, nullptr);
    if (surface == nullptr)
        return;
    self.PreparePresentGLES(*surface);
    if (self.ReadsLateFramesIntoMemory())
        self.ReadLateFrameIntoMemory(*surface);
    else
        self.ReadFrame(*surface);
}

bool DisplaySurfaceApiGLES::ReadsLateFramesIntoMemory() const
{
    return m_LateMemory && m_LateRead && DisplayGL().blitFramebuffer != nullptr;
}

void DisplaySurfaceApiGLES::FinishLateFrame()
{
    if (m_LateSurface != nullptr)
        FinishDeferredPresentGLES();
}

void DisplaySurfaceApiGLES::ReadFrame(RederDisplaySurfaceGLES& surface)
{
    DisplayContextGuard guard(surface);
    const DisplayGLCalls& gl = DisplayGL();
    const uint32_t width = surface.screenWidth, height = surface.screenHeight;
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    if (ReadShownFrame(surface, width, height))
        return;
    m_Pixels.resize(size_t(width) * height * 4);
    BindDisplayFramebuffer(1, surface.presentFramebuffer);
    gl.readPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    // GL rows start at the bottom; frames go out top row first.
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < height / 2; ++y)
    {
        uint8_t* top = m_Pixels.data() + y * rowBytes;
        uint8_t* bottom = m_Pixels.data() + (height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    m_Sink(m_Pixels.data(), width, height);
}

// The blit turns the rows as it scales, so they come back top row first.
bool DisplaySurfaceApiGLES::ReadShownFrame(RederDisplaySurfaceGLES& surface, uint32_t width, uint32_t height)
{
    uint32_t shownWidth = width, shownHeight = height;
    if (!m_ShownSize || !m_ShownSize(shownWidth, shownHeight) || shownWidth == 0 || shownHeight == 0 || shownWidth > width || shownHeight > height ||
        (shownWidth == width && shownHeight == height))
        return false;
    BlitShownFrame(surface, shownWidth, shownHeight, false);
    m_Pixels.resize(size_t(shownWidth) * shownHeight * 4);
    DisplayGL().readPixels(0, 0, GLsizei(shownWidth), GLsizei(shownHeight), GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
    m_Sink(m_Pixels.data(), shownWidth, shownHeight);
    return true;
}

// The present buffer, turned top row first and scaled by its nearest pixels, into the shown buffer
// (of BGRA texels when asked), which is left bound for reading.
void DisplaySurfaceApiGLES::BlitShownFrame(RederDisplaySurfaceGLES& surface, uint32_t shownWidth, uint32_t shownHeight, bool bgra)
{
    const DisplayGLCalls& gl = DisplayGL();
    if (surface.shownFramebuffer == 0 || surface.shownWidth != shownWidth || surface.shownHeight != shownHeight || surface.shownBgra != bgra)
    {
        DropShownBuffer(surface);
        if (bgra)
        {
            GLint previous = 0;
            gl.getIntegerv(GL_TEXTURE_BINDING_2D, &previous);
            gl.genTextures(1, &surface.shownColorTexture);
            gl.bindTexture(GL_TEXTURE_2D, surface.shownColorTexture);
            gl.texImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GLsizei(shownWidth), GLsizei(shownHeight), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
            gl.bindTexture(GL_TEXTURE_2D, GLuint(previous));
        }
        else
        {
            gl.genRenderbuffers(1, &surface.shownColorRenderbuffer);
            gl.bindRenderbuffer(GL_RENDERBUFFER, surface.shownColorRenderbuffer);
            gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(shownWidth), GLsizei(shownHeight));
        }
        gl.genFramebuffers(1, &surface.shownFramebuffer);
        BindDisplayFramebuffer(0, surface.shownFramebuffer);
        if (bgra)
            gl.framebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.shownColorTexture, 0);
        else
            gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.shownColorRenderbuffer);
        surface.shownWidth = shownWidth;
        surface.shownHeight = shownHeight;
        surface.shownBgra = bgra;
    }
    BindDisplayFramebuffer(1, surface.presentFramebuffer);
    BindDisplayFramebuffer(0, surface.shownFramebuffer);
    gl.blitFramebuffer(0, 0, GLint(surface.screenWidth), GLint(surface.screenHeight), 0, GLint(shownHeight), GLint(shownWidth), 0, GL_COLOR_BUFFER_BIT,
                       GL_NEAREST);
    BindDisplayFramebuffer(1, surface.shownFramebuffer);
}

// A late frame straight into the sink's memory: at the shown size, turned and scaled by the blit,
// in BGRA where the memory wants it (drawn so where the driver can, else converted as it is read).
void DisplaySurfaceApiGLES::ReadLateFrameIntoMemory(RederDisplaySurfaceGLES& surface)
{
    DisplayContextGuard guard(surface);
    const DisplayGLCalls& gl = DisplayGL();
    uint32_t shownWidth = surface.screenWidth, shownHeight = surface.screenHeight;
    if (m_ShownSize && (!m_ShownSize(shownWidth, shownHeight) || shownWidth == 0 || shownHeight == 0 || shownWidth > surface.screenWidth ||
                        shownHeight > surface.screenHeight))
    {
        shownWidth = surface.screenWidth;
        shownHeight = surface.screenHeight;
    }
    bool bgra = PlayerGLESExtensionSupported("GL_EXT_read_format_bgra");
    uint8_t* rows = m_LateMemory(shownWidth, shownHeight, bgra);
    if (rows == nullptr)
        return;
    BlitShownFrame(surface, shownWidth, shownHeight, bgra && PlayerGLESExtensionSupported("GL_EXT_texture_format_BGRA8888"));
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, GLsizei(shownWidth), GLsizei(shownHeight), bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, rows);
    m_LateRead(shownWidth, shownHeight);
}

void DisplaySurfaceApiGLES::DropShownBuffer(RederDisplaySurfaceGLES& surface)
{
    const DisplayGLCalls& gl = DisplayGL();
    if (surface.shownFramebuffer != 0)
    {
        BindDisplayFramebuffer(0, 0);
        BindDisplayFramebuffer(1, 0);
        gl.deleteFramebuffers(1, &surface.shownFramebuffer);
    }
    if (surface.shownColorRenderbuffer != 0)
        gl.deleteRenderbuffers(1, &surface.shownColorRenderbuffer);
    if (surface.shownColorTexture != 0)
        gl.deleteTextures(1, &surface.shownColorTexture);
    surface.shownFramebuffer = surface.shownColorRenderbuffer = surface.shownColorTexture = surface.shownWidth = surface.shownHeight = 0;
    surface.shownBgra = false;
}

void DisplaySurfaceApiGLES::ReleaseEngineSurfaces(RederDisplaySurfaceBase& base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(base);
    for (RenderSurfaceBase** engineSurface : {&surface.engineColorSurface, &surface.systemColorBuffer, &surface.engineDepthSurface, &surface.systemDepthBuffer,
                                              &surface.resolvedColorSurface})
    {
        PlayerDestroyRenderSurface(*engineSurface);
        *engineSurface = nullptr;
    }
}

void DisplaySurfaceApiGLES::DestroyRecord(RederDisplaySurfaceBase* base)
{
    FinishLateFrame();
    RederDisplaySurfaceGLES& surface = AsGLES(*base);
    {
        DisplayContextGuard guard(surface);
        ReleaseEngineSurfaces(surface);
        DropTargetBuffers(surface);
        DropDepthBuffer(surface);
        DropSystemBuffer(surface);
        DropShownBuffer(surface);
    }
    if (surface.ownsContext)
        HostDestroyEAGLContext(surface.glContext);
    delete &surface;
}

void InstallGLESContextHooks()
{
    GLESContextHooks hooks{};
    hooks.currentContext = &HostCurrentEAGLContext;
    hooks.makeCurrent = &HostSetCurrentEAGLContext;
    hooks.mainDisplayContext = &HostMainDisplayEAGLContext;
    hooks.contextChanged = &PlayerGLESContextChanged;
    hooks.extensionSupported = &PlayerGLESExtensionSupported;
    SetGLESContextHooks(hooks);
}
