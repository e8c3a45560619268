#include "engine/gfx/metal/DisplayReadbackMetal.h"
#include <utility>
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"

MTLTexture* AcquireBackBufferDrawableMetal()
{
    GfxDeviceMetal* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr)
        return nullptr;
    auto* color = static_cast<ColorSurfaceMetal*>(device->GetBackBufferColorSurface());
    // A display surface still set: the frame never fetched its drawable.
    if (color == nullptr || color->displaySurface != nullptr || color->texture == nullptr)
        return nullptr;
    color->texture->retain();
    return color->texture;
}

bool ReadDrawableRGBA8Metal(MTLTexture* texture, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height)
{
    if (texture == nullptr)
        return false;
    const MTLPixelFormat format = texture->pixelFormat();
    const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
    const bool rgbaFormat = format == MTLPixelFormatRGBA8Unorm || format == MTLPixelFormatRGBA8Unorm_sRGB;
    if (!bgra && !rgbaFormat)
        return false;
    width = uint32_t(texture->width());
    height = uint32_t(texture->height());
    rgba.resize(size_t(width) * height * 4);
    MTLRegion region;
    region.size = MTLSize{width, height, 1};
    texture->getBytes(rgba.data(), uint64_t(width) * 4, uint64_t(width) * height * 4, region, 0, 0);
    if (bgra)
        for (size_t i = 0; i < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
    return true;
}
