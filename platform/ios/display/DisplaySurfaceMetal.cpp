#include "platform/ios/display/DisplaySurfaceMetal.h"
#include <utility>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/PlayerSurfacesMetal.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/RenderPluginDelegate.h"

namespace
{
constexpr uint64_t kDisplayTextureUsage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;

RederDisplaySurfaceMTL& AsMetal(RederDisplaySurfaceBase& surface)
{
    return static_cast<RederDisplaySurfaceMTL&>(surface);
}

PlayerSurfaceSize DisplaySurfaceSize(uint32_t width, uint32_t height, int32_t samples)
{
    PlayerSurfaceSize size;
    size.width = width;
    size.height = height;
    size.samples = samples > 1 ? uint32_t(samples) : 1;
    return size;
}

// 4 when the device cannot use the count.
uint64_t SupportedSampleCount(MTLDevice& device, int32_t samples)
{
    return device.supportsTextureSampleCount(uint64_t(samples)) ? uint64_t(samples) : 4;
}

MetalRef<MTLTexture> NewDisplayTexture(MTLDevice* device, MTLPixelFormat format, uint32_t width, uint32_t height, int32_t samples, const char* label)
{
    if (device == nullptr)
        return {};
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
    descriptor.usage = kDisplayTextureUsage;
    descriptor.storageMode = MTLStorageModePrivate;
    if (samples > 1)
    {
        descriptor.textureType = MTLTextureType2DMultisample;
        descriptor.sampleCount = SupportedSampleCount(*device, samples);
    }
    MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(device->newTextureWithDescriptor(descriptor));
    if (texture && label != nullptr)
        texture->setLabel(label);
    return texture;
}

// The frame's drawable, fetched once; the engine asks through its surfaces' display record.
MTLTexture* AcquireDisplayDrawable(void* context)
{
    RederDisplaySurfaceMTL& surface = *static_cast<RederDisplaySurfaceMTL*>(context);
    if (surface.drawable)
        return surface.drawable.Get();
    MTLTexture* texture = surface.drawableLayer != nullptr ? surface.drawableLayer->nextDrawableTexture() : nullptr;
    if (texture == nullptr)
        return nullptr;
    surface.drawable.Reset(texture);
    surface.systemColorTexture.Reset(texture);
    return texture;
}

// BGRA8 and RGBA8 rows into RGBA8; other formats (wide colour) are not decoded.
bool ConvertToRGBA8(MTLPixelFormat format, const uint8_t* source, size_t size, std::vector<uint8_t>& rgba)
{
    const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
    if (!bgra && format != MTLPixelFormatRGBA8Unorm && format != MTLPixelFormatRGBA8Unorm_sRGB)
        return false;
    rgba.assign(source, source + size);
    if (bgra)
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
    return true;
}
} // namespace

DisplaySurfaceApiMetal::~DisplaySurfaceApiMetal()
{
    if (m_Main != nullptr)
        MetalStandInSetMainDisplaySurface(nullptr);
}

MTLPixelFormat DisplaySurfaceApiMetal::ColorPixelFormat(const RederDisplaySurfaceBase& surface)
{
    if (surface.wideGamut && PlayerWideColorEnabled())
        return surface.srgbBuffers ? MTLPixelFormatBGR10_XR_sRGB : MTLPixelFormatBGR10_XR;
    return surface.srgbBuffers ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

RederDisplaySurfaceBase* DisplaySurfaceApiMetal::CreateRecord()
{
    RederDisplaySurfaceMTL* surface = new RederDisplaySurfaceMTL();
    surface->drawableLayer.reset(new CAMetalLayer());
    surface->device.Reset(HostMetalDevice());
    surface->hostDisplay.drawableTexture = &AcquireDisplayDrawable;
    surface->hostDisplay.context = surface;
    if (m_Main == nullptr)
    {
        m_Main = surface;
        surface->mainDisplay = true;
        surface->commandQueue.Reset(HostMainDisplayCommandQueue());
        MetalStandInSetMainDisplaySurface(&surface->hostDisplay);
    }
    else if (surface->device)
    {
        surface->commandQueue = MetalRef<MTLCommandQueue>::Adopt(surface->device->newCommandQueue());
    }
    if (surface->mainDisplay)
        surface->presentCommandQueue.Reset(HostMainDisplayAltCommandQueue());
    else if (surface->device)
        surface->presentCommandQueue = MetalRef<MTLCommandQueue>::Adopt(surface->device->newCommandQueue());
    return surface;
}

bool DisplaySurfaceApiMetal::HasPresentableBuffer(const RederDisplaySurfaceBase& surface)
{
    return bool(static_cast<const RederDisplaySurfaceMTL&>(surface).drawableProxies[0]);
}

void DisplaySurfaceApiMetal::CreateSystemBuffer(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    surface.colorBufferFormat = ColorPixelFormat(surface);
    CAMetalLayer& layer = *surface.drawableLayer;
    layer.setDevice(surface.device.Get());
    layer.setPixelFormat(surface.colorBufferFormat);
    // Frames that are read back cannot come from framebuffer-only drawables.
    layer.setFramebufferOnly(surface.framebufferOnly != 0 && !(surface.mainDisplay && m_Sink));
    layer.setDrawableSize(surface.screenWidth, surface.screenHeight);
    // The proxies only stand for the drawable until one is fetched: their contents are never kept.
    for (MetalRef<MTLTexture>& proxy : surface.drawableProxies)
    {
        proxy = NewDisplayTexture(surface.device.Get(), surface.colorBufferFormat, surface.screenWidth, surface.screenHeight, 1, "DrawableProxy");
        if (proxy)
            proxy->setPurgeableState(MTLPurgeableStateEmpty);
    }
}

void DisplaySurfaceApiMetal::CreateTargetBuffers(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    surface.targetColorRT.Reset();
    surface.targetAAColorRT.Reset();
    // No CoreVideo cache stands behind Metal on Linux: the target is an ordinary texture.
    if (surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight || surface.useTextureCache)
        surface.targetColorRT = NewDisplayTexture(surface.device.Get(), surface.colorBufferFormat, surface.renderWidth, surface.renderHeight, 1, "targetColorRT");
    if (surface.sampleCount > 1)
        surface.targetAAColorRT =
            NewDisplayTexture(surface.device.Get(), surface.colorBufferFormat, surface.renderWidth, surface.renderHeight, surface.sampleCount, "targetAAColorRT");
}

void DisplaySurfaceApiMetal::CreateDepthBuffer(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    surface.depthTexture.Reset();
    surface.stencilTexture.Reset();
    if (surface.noDepth || !surface.device)
        return;
    surface.depthBufferFormat = MTLPixelFormatDepth32Float;
    MTLTextureDescriptor descriptor =
        MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatDepth32Float, surface.renderWidth, surface.renderHeight, false);
    descriptor.usage = kDisplayTextureUsage;
    descriptor.storageMode = surface.depthWithoutMemory ? MTLStorageModeMemoryless : MTLStorageModePrivate;
    if (surface.sampleCount > 1)
    {
        descriptor.textureType = MTLTextureType2DMultisample;
        descriptor.sampleCount = SupportedSampleCount(*surface.device.Get(), surface.sampleCount);
    }
    surface.depthTexture = MetalRef<MTLTexture>::Adopt(surface.device->newTextureWithDescriptor(descriptor));
    // Stencil always keeps its memory.
    descriptor.pixelFormat = MTLPixelFormatStencil8;
    descriptor.storageMode = MTLStorageModePrivate;
    surface.stencilTexture = MetalRef<MTLTexture>::Adopt(surface.device->newTextureWithDescriptor(descriptor));
}

void DisplaySurfaceApiMetal::PointEngineColorAtSystemTexture(RederDisplaySurfaceMTL& surface)
{
    const PlayerSurfaceSize renderSize = DisplaySurfaceSize(surface.renderWidth, surface.renderHeight, surface.sampleCount);
    if (surface.targetAAColorRT)
        surface.engineColorSurface = PlayerCreateColorSurfaceMTL(surface.engineColorSurface, surface.targetAAColorRT.Get(), surface.systemColorTexture.Get(),
                                                                 renderSize, &surface.hostDisplay);
    else
        surface.engineColorSurface = PlayerCreateColorSurfaceMTL(surface.engineColorSurface, surface.systemColorTexture.Get(), nullptr, renderSize,
                                                                 &surface.hostDisplay);
}

void DisplaySurfaceApiMetal::CreateEngineSurfaces(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    const PlayerSurfaceSize renderSize = DisplaySurfaceSize(surface.renderWidth, surface.renderHeight, surface.sampleCount);
    const PlayerSurfaceSize screenSize = DisplaySurfaceSize(surface.screenWidth, surface.screenHeight, 1);
    surface.systemColorTexture = surface.drawableProxies[0];
    if (surface.targetColorRT)
    {
        if (surface.targetAAColorRT)
            surface.engineColorSurface =
                PlayerCreateColorSurfaceMTL(surface.engineColorSurface, surface.targetAAColorRT.Get(), surface.targetColorRT.Get(), renderSize, nullptr);
        else
            surface.engineColorSurface = PlayerCreateColorSurfaceMTL(surface.engineColorSurface, surface.targetColorRT.Get(), nullptr, renderSize, nullptr);
    }
    else
    {
        PointEngineColorAtSystemTexture(surface);
    }
    if (surface.depthTexture)
        surface.engineDepthSurface = PlayerCreateDepthSurfaceMTL(surface.engineDepthSurface, surface.depthTexture.Get(), surface.stencilTexture.Get(), renderSize);
    else
        surface.engineDepthSurface = PlayerCreateDummyDepthSurface(surface.engineDepthSurface, 0, renderSize);
    surface.systemColorBuffer =
        PlayerCreateColorSurfaceMTL(surface.systemColorBuffer, surface.systemColorTexture.Get(), nullptr, screenSize, &surface.hostDisplay);
    surface.systemDepthBuffer = PlayerCreateDummyDepthSurface(surface.systemDepthBuffer, 0, screenSize);
}

void DisplaySurfaceApiMetal::StartFrame(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    surface.drawable.Reset();
    surface.systemColorTexture = surface.drawableProxies[0];
    surface.systemColorBuffer = PlayerCreateColorSurfaceMTL(surface.systemColorBuffer, surface.systemColorTexture.Get(), nullptr,
                                                            DisplaySurfaceSize(surface.screenWidth, surface.screenHeight, 1), &surface.hostDisplay);
    if (!surface.targetColorRT)
        PointEngineColorAtSystemTexture(surface);
}

void DisplaySurfaceApiMetal::PreparePresent(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    if (surface.targetColorRT && surface.engineColorSurface != nullptr && surface.systemColorBuffer != nullptr)
        PlayerResolveSurface(surface.engineColorSurface, surface.systemColorBuffer, surface.systemDepthBuffer);
    if (RenderPluginDelegate* delegate = GetRenderDelegate())
        delegate->onFrameResolved();
}

void DisplaySurfaceApiMetal::Present(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    surface.presentRequested = true;
    if (!surface.drawable)
        return;   // the frame never needed the back buffer
    if (surface.mainDisplay)
    {
        // Shown when the device's command buffer of the frame completes.
        surface.drawableLayer->presentDrawable(surface.drawable.Get());
        surface.presentedThisFrame = surface.drawable;
        return;
    }
    if (!surface.presentCommandQueue)
        return;
    surface.presentCommandBuffer.Reset(surface.presentCommandQueue->commandBuffer());
    surface.drawableLayer->presentDrawable(surface.drawable.Get());
}

void DisplaySurfaceApiMetal::EndFrame(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    if (surface.presentCommandBuffer)
    {
        if (PlayerMetalCurrentCommandBuffer() != nullptr)
            ErrorString("Assertion failed: RederCurrentMTLCommandBuffer() == nil");
        surface.presentCommandBuffer->enqueue();
        surface.presentCommandBuffer->commit();
        surface.presentCommandBuffer.Reset();
    }
    if (surface.mainDisplay && surface.presentRequested && m_Sink)
        SinkPresentedFrame(surface);
    surface.presentRequested = false;
    surface.presentedThisFrame.Reset();
    surface.systemColorTexture.Reset();
    surface.drawable.Reset();
}

// Drawables are private: the frame is copied into a shared buffer on the display's queue, behind
// the frame's own command buffer, and read once that copy completed.
void DisplaySurfaceApiMetal::SinkPresentedFrame(RederDisplaySurfaceMTL& surface)
{
    MTLTexture* texture = surface.presentedThisFrame.Get();
    if (texture != nullptr && surface.device && surface.commandQueue)
    {
        const uint32_t width = uint32_t(texture->width()), height = uint32_t(texture->height());
        const uint64_t rowBytes = uint64_t(width) * 4;
        MetalRef<MTLBuffer> staging = MetalRef<MTLBuffer>::Adopt(surface.device->newBufferWithLength(rowBytes * height, 0));
        MTLCommandBuffer* commands = surface.commandQueue->commandBuffer();
        MTLBlitCommandEncoder* blit = commands != nullptr && staging ? commands->blitCommandEncoder() : nullptr;
        if (blit != nullptr)
        {
            blit->copyFromTexture(texture, 0, 0, {0, 0, 0}, {width, height, 1}, staging.Get(), 0, rowBytes, rowBytes * height);
            blit->endEncoding();
            commands->commit();
            commands->waitUntilCompleted();
            if (ConvertToRGBA8(texture->pixelFormat(), static_cast<const uint8_t*>(staging->contents()), size_t(rowBytes * height), m_LastFrame))
            {
                m_LastWidth = width;
                m_LastHeight = height;
            }
        }
    }
    if (m_LastFrame.empty())
    {
        m_LastWidth = surface.screenWidth;
        m_LastHeight = surface.screenHeight;
        m_LastFrame.assign(size_t(m_LastWidth) * m_LastHeight * 4, 0);
    }
    m_Sink(m_LastFrame.data(), m_LastWidth, m_LastHeight);
}

void DisplaySurfaceApiMetal::ReleaseEngineSurfaces(RederDisplaySurfaceBase& base)
{
    RederDisplaySurfaceMTL& surface = AsMetal(base);
    for (RenderSurfaceBase** engineSurface : {&surface.engineColorSurface, &surface.systemColorBuffer, &surface.engineDepthSurface, &surface.systemDepthBuffer})
    {
        PlayerDestroyRenderSurface(*engineSurface);
        *engineSurface = nullptr;
    }
}

void DisplaySurfaceApiMetal::DestroyRecord(RederDisplaySurfaceBase* base)
{
    RederDisplaySurfaceMTL* surface = &AsMetal(*base);
    ReleaseEngineSurfaces(*surface);
    if (surface == m_Main)
    {
        MetalStandInSetMainDisplaySurface(nullptr);
        m_Main = nullptr;
    }
    delete surface;
}

void ConnectMetalDisplayFrames(bool connect)
{
    static const MetalDisplayFrameHost s_Host = {&HostEndFrameRendering, &HostStartFrameRendering, &HostMainDisplayColorSurface, &HostMainDisplayDepthSurface,
                                                 &HostSetMainDisplayRenderTarget};
    SetMetalDisplayFrameHost(connect ? &s_Host : nullptr);
}
