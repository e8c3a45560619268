#include "platform/linux/metal/MetalStandInLayer.h"
#include "platform/linux/metal/MetalStandIn.h"

void CAMetalLayer::setDevice(MTLDevice* device)
{
    if (device != m_Device.Get())
        DropDrawables();
    m_Device.Reset(device);
}

void CAMetalLayer::setPixelFormat(MTLPixelFormat format)
{
    if (format != m_PixelFormat)
        DropDrawables();
    m_PixelFormat = format;
}

void CAMetalLayer::setFramebufferOnly(bool framebufferOnly)
{
    if (framebufferOnly != m_FramebufferOnly)
        DropDrawables();
    m_FramebufferOnly = framebufferOnly;
}

void CAMetalLayer::setDrawableSize(uint64_t width, uint64_t height)
{
    if (width != m_Width || height != m_Height)
        DropDrawables();
    m_Width = width;
    m_Height = height;
}

MTLTexture* CAMetalLayer::nextDrawableTexture()
{
    if (!m_Device || m_Width == 0 || m_Height == 0 || !MetalStandInDrawablesAvailable())
        return nullptr;
    MetalRef<MTLTexture>& drawable = m_Drawables[m_Next];
    m_Next = (m_Next + 1) % 3;
    if (!drawable)
    {
        MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(m_PixelFormat, m_Width, m_Height, false);
        descriptor.usage = MTLTextureUsageRenderTarget;
        descriptor.storageMode = MTLStorageModePrivate;
        descriptor.framebufferOnly = m_FramebufferOnly;
        drawable = MetalRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(descriptor));
        if (drawable)
            drawable->setLabel("CAMetalDrawable");
    }
    return drawable.Get();
}

void CAMetalLayer::DropDrawables()
{
    for (MetalRef<MTLTexture>& drawable : m_Drawables)
        drawable.Reset();
    m_Next = 0;
}
