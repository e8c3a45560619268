// The Linux stand-in for a view's Metal layer: three drawables of the layer's size and pixel
// format, handed out in turn. Drawables are private storage like the system's, so whoever reads
// a frame back copies it with a blit first.
#pragma once
#include <cstdint>
#include "engine/gfx/metal/MetalApi.h"

class CAMetalLayer
{
public:
    // Takes effect for drawables made after the call (all of them again after a size change).
    void setDevice(MTLDevice* device);
    void setPixelFormat(MTLPixelFormat format);
    void setFramebufferOnly(bool framebufferOnly);
    void setDrawableSize(uint64_t width, uint64_t height);
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    uint64_t drawableWidth() const { return m_Width; }
    uint64_t drawableHeight() const { return m_Height; }

    // The next drawable's texture, not retained for the caller; null without a device or while
    // the host has no drawable free (MetalStandInSetDrawablesAvailable).
    MTLTexture* nextDrawableTexture();
    // What was presented last, for hosts that show or write frames; null before any present.
    void presentDrawable(MTLTexture* texture) { m_Presented.Reset(texture); }
    MTLTexture* lastPresentedTexture() const { return m_Presented.Get(); }

private:
    void DropDrawables();

    MetalRef<MTLDevice> m_Device;
    MTLPixelFormat m_PixelFormat = MTLPixelFormatBGRA8Unorm;
    bool m_FramebufferOnly = true;
    uint64_t m_Width = 0, m_Height = 0;
    MetalRef<MTLTexture> m_Drawables[3];
    int m_Next = 0;
    MetalRef<MTLTexture> m_Presented;
};
