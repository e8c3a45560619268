#include "engine/textures/CopyTexture.h"
#include <algorithm>
#include <cstring>
#include <typeinfo>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"
#include "engine/textures/TexturePixelData.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
constexpr int kDimension3D = 3;
constexpr int kDimensionCube = 4;
constexpr int kDimensionCubeArray = 6;
// The device's copy support bit for render texture to texture copies.
constexpr int kCopyTextureRTToTexture = 16;

bool IsCopyCompressedFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64 || format == 65;
}

int LevelSize(int size, int mip)
{
    return std::max(1, size >> mip);
}

void Error(const core::string& message, const Texture* object)
{
    ErrorStringObject(message.c_str(), object != nullptr ? object->GetInstanceID() : 0);
}

void Warning(const core::string& message, const Texture* object)
{
    WarningStringObject(message.c_str(), object->GetInstanceID());
}

// CPU bytes of one element: 2D and cube textures their (private) pixel record, arrays a slice,
// volumes the whole data; null for anything else or when the texture keeps no CPU copy.
uint8_t* ElementData(Texture& texture, int element)
{
    if (Texture2D* texture2D = dynamic_cast<Texture2D*>(&texture))
    {
        const TexturePixelData* pixels = texture2D->GetPixelData();
        if (pixels == nullptr || pixels->GetData() == nullptr)
            return nullptr;
        ImageReference unshare;
        texture2D->GetImageReference(unshare, 0, 0);
        pixels = texture2D->GetPixelData();
        return pixels->GetData() + uint64_t(element) * pixels->GetImageSize();
    }
    if (Texture2DArray* array = dynamic_cast<Texture2DArray*>(&texture))
        return array->GetImageData() != nullptr ? array->GetImageData() + uint64_t(element) * array->GetElementSize() : nullptr;
    if (Texture3D* volume = dynamic_cast<Texture3D*>(&texture))
        return volume->GetImageData();
    return nullptr;
}

// A render texture side is created on demand.
bool EnsureCreated(Texture* texture)
{
    RenderTexture* renderTexture = dynamic_cast<RenderTexture*>(texture);
    return renderTexture == nullptr || renderTexture->IsCreated() || renderTexture->Create();
}

bool PreliminaryCheck(Texture* source, Texture* destination)
{
    if (source == nullptr)
    {
        Error("Graphics.CopyTexture called with null source texture", nullptr);
        return false;
    }
    if (destination == nullptr)
    {
        Error("Graphics.CopyTexture called with null destination texture", nullptr);
        return false;
    }
    if (!EnsureCreated(source))
    {
        Error("Graphics.CopyTexture source render texture could not be created.", nullptr);
        return false;
    }
    if (!EnsureCreated(destination))
    {
        Error("Graphics.CopyTexture destination render texture could not be created.", nullptr);
        return false;
    }
    return true;
}

bool ElementAndMipCheck(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip)
{
    if (sourceMip < 0 || sourceMip >= source->GetMipLevelCount())
    {
        Error(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", sourceMip, source->GetMipLevelCount()), source);
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destination->GetMipLevelCount())
    {
        Error(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)", destinationMip,
                           destination->GetMipLevelCount()),
              destination);
        return false;
    }
    if (sourceElement < 0 || sourceElement >= source->GetImageCount())
    {
        Error(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)", sourceElement,
                           source->GetImageCount()),
              source);
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destination->GetImageCount())
    {
        Error(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i elements/layers)", destinationElement,
                           destination->GetImageCount()),
              destination);
        return false;
    }
    if (sourceMip == destinationMip && sourceElement == destinationElement && source->GetTextureID() == destination->GetTextureID())
    {
        Error(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
                           sourceElement, sourceMip, destinationElement, destinationMip),
              source);
        return false;
    }
    return true;
}

// The CPU part of a level copy; false (with a warning) when compressed data would need converting.
bool CopyLevelData(Texture& source, int sourceElement, int sourceMip, Texture& destination, int destinationElement, int destinationMip)
{
    uint8_t* from = ElementData(source, sourceElement);
    uint8_t* to = ElementData(destination, destinationElement);
    if (from == nullptr || to == nullptr)
        return true;
    const int sourceFormat = GetCopyTextureFormat(source);
    const int destinationFormat = GetCopyTextureFormat(destination);
    // Volumes are stepped like 2D chains here: one width x height level at the 2D offset.
    from += MipChainByteSize(source.GetDataWidth(), source.GetDataHeight(), sourceFormat, sourceMip);
    to += MipChainByteSize(destination.GetDataWidth(), destination.GetDataHeight(), destinationFormat, destinationMip);
    const uint64_t sourceBytes = MipLevelByteSize(source.GetDataWidth(), source.GetDataHeight(), sourceFormat, sourceMip);
    const uint64_t destinationBytes = MipLevelByteSize(destination.GetDataWidth(), destination.GetDataHeight(), destinationFormat, destinationMip);
    if (sourceBytes == destinationBytes)
    {
        std::memmove(to, from, sourceBytes);
        return true;
    }
    if (IsCopyCompressedFormat(sourceFormat))
    {
        Warning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)", sourceFormat),
                &source);
        return false;
    }
    if (IsCopyCompressedFormat(destinationFormat))
    {
        Warning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)",
                             destinationFormat),
                &destination);
        return false;
    }
    const int sourceWidth = LevelSize(source.GetDataWidth(), sourceMip);
    const int sourceHeight = LevelSize(source.GetDataHeight(), sourceMip);
    const int destinationWidth = LevelSize(destination.GetDataWidth(), destinationMip);
    const int destinationHeight = LevelSize(destination.GetDataHeight(), destinationMip);
    ImageReference sourceLevel(sourceWidth, sourceHeight, sourceWidth * GetBytesPerPixel(sourceFormat), sourceFormat, from);
    ImageReference destinationLevel(destinationWidth, destinationHeight, destinationWidth * GetBytesPerPixel(destinationFormat), destinationFormat, to);
    destinationLevel.CopyImage(sourceLevel, CopyMode::Copy);
    return true;
}

bool CopyLevel(Texture& source, int sourceElement, int sourceMip, Texture& destination, int destinationElement, int destinationMip)
{
    const int sourceWidth = LevelSize(source.GetDeviceWidth(), sourceMip);
    const int sourceHeight = LevelSize(source.GetDeviceHeight(), sourceMip);
    const int destinationWidth = LevelSize(destination.GetDeviceWidth(), destinationMip);
    const int destinationHeight = LevelSize(destination.GetDeviceHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        Error(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth, sourceHeight, destinationWidth,
                           destinationHeight),
              &source);
        return false;
    }
    if (!CopyLevelData(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr)
        device->CopyTextureElement(source.GetTextureID(), source.GetDimension() == kDimension3D ? 0 : sourceElement, sourceMip, destination.GetTextureID(),
                                   destination.GetDimension() == kDimension3D ? 0 : destinationElement, destinationMip);
    return true;
}

int ConvertibleRenderTextureFormat(int textureFormat)
{
    const bool accepted = (textureFormat >= 2 && textureFormat <= 7) || textureFormat == 9 || textureFormat == 13 || (textureFormat >= 15 && textureFormat <= 20) ||
                          textureFormat == 62 || textureFormat == 63;
    if (!accepted)
        return -1;
    const int renderFormat = GetRenderTextureFormat(GetGraphicsFormat(textureFormat, false));
    const GraphicsFormat renderable = GetGraphicsFormat(RenderTextureFormat(renderFormat), false);
    if (renderable == GraphicsFormat(0) || !GetGraphicsCaps().IsFormatSupported(int(renderable), kUsageRender, 1))
        return -1;
    return renderFormat;
}
} // namespace

int GetCopyTextureFormat(const Texture& texture)
{
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(&texture))
        return texture2D->GetStoredFormat();
    if (const LayeredTexture* layered = dynamic_cast<const LayeredTexture*>(&texture))
        return layered->GetFormat();
    return -1;
}

bool CopyTexture(Texture* source, Texture* destination)
{
    if (!PreliminaryCheck(source, destination))
        return false;
    if (source->GetDimension() != destination->GetDimension())
    {
        Error(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)", source->GetDimension(), destination->GetDimension()),
              source);
        return false;
    }
    if (source->GetDeviceWidth() != destination->GetDeviceWidth() || source->GetDeviceHeight() != destination->GetDeviceHeight() ||
        source->GetImageCount() != destination->GetImageCount())
    {
        Error(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)", source->GetDeviceWidth(),
                           source->GetDeviceHeight(), source->GetImageCount(), destination->GetDeviceWidth(), destination->GetDeviceHeight(),
                           destination->GetImageCount()),
              source);
        return false;
    }
    if (source->GetMipLevelCount() != destination->GetMipLevelCount())
    {
        Error(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipLevelCount(), destination->GetMipLevelCount()),
              source);
        return false;
    }
    if (source->GetTextureID() == destination->GetTextureID())
    {
        Error("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.", source);
        return false;
    }
    // CPU copies between textures of the same kind that both keep one.
    uint64_t sourceSize = 0, destinationSize = 0;
    uint8_t* from = nullptr;
    uint8_t* to = nullptr;
    Texture2D* source2D = dynamic_cast<Texture2D*>(source);
    Texture2D* destination2D = dynamic_cast<Texture2D*>(destination);
    LayeredTexture* sourceLayered = dynamic_cast<LayeredTexture*>(source);
    LayeredTexture* destinationLayered = dynamic_cast<LayeredTexture*>(destination);
    if (source2D != nullptr && destination2D != nullptr && (from = ElementData(*source2D, 0)) != nullptr && (to = ElementData(*destination2D, 0)) != nullptr)
    {
        sourceSize = source2D->GetPixelData()->GetImageSize();
        destinationSize = destination2D->GetPixelData()->GetImageSize();
    }
    else if (sourceLayered != nullptr && destinationLayered != nullptr && typeid(*sourceLayered) == typeid(*destinationLayered) &&
             dynamic_cast<CubemapArray*>(source) == nullptr && sourceLayered->GetImageData() != nullptr && destinationLayered->GetImageData() != nullptr)
    {
        from = sourceLayered->GetImageData();
        to = destinationLayered->GetImageData();
        sourceSize = sourceLayered->GetImageDataSize();
        destinationSize = destinationLayered->GetImageDataSize();
    }
    else
        from = to = nullptr;
    if (from != nullptr && to != nullptr)
    {
        if (sourceSize != destinationSize)
        {
            Error(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                               int(sourceSize), int(destinationSize)),
                  source);
            return false;
        }
        std::memcpy(to, from, sourceSize);
    }
    if (GfxDevice* device = GetGfxDevice())
        device->CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

bool CopyTexture(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    if (!PreliminaryCheck(source, destination) || !ElementAndMipCheck(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->GetMipLevelCount() != destination->GetMipLevelCount())
    {
        Error(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipLevelCount(), destination->GetMipLevelCount()),
              source);
        return false;
    }
    for (int mip = 0; mip < source->GetMipLevelCount(); ++mip)
        if (!CopyLevel(*source, sourceElement, mip, *destination, destinationElement, mip))
            return false;
    return true;
}

bool CopyTexture(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip)
{
    if (!PreliminaryCheck(source, destination) || !ElementAndMipCheck(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    return CopyLevel(*source, sourceElement, sourceMip, *destination, destinationElement, destinationMip);
}

bool CopyTexture(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceWidth, int sourceHeight, Texture* destination,
                 int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    if (!PreliminaryCheck(source, destination) || !ElementAndMipCheck(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    if (sourceX < 0 || sourceY < 0 || sourceWidth < 0 || sourceHeight < 0 || destinationX < 0 || destinationY < 0)
    {
        Error(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                           sourceX, sourceY, sourceWidth, sourceHeight, destinationX, destinationY),
              source);
        return false;
    }
    const int sourceLevelWidth = LevelSize(source->GetDeviceWidth(), sourceMip);
    const int sourceLevelHeight = LevelSize(source->GetDeviceHeight(), sourceMip);
    // Summed in 64 bits: large coordinates must not wrap into range.
    if (int64_t(sourceX) + sourceWidth > sourceLevelWidth || int64_t(sourceY) + sourceHeight > sourceLevelHeight)
    {
        Error(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth %i, srcHeight %i, srcMip %i)",
                           sourceX, sourceY, sourceWidth, sourceHeight, sourceMip),
              source);
        return false;
    }
    if (int64_t(destinationX) + sourceWidth > LevelSize(destination->GetDeviceWidth(), destinationMip) ||
        int64_t(destinationY) + sourceHeight > LevelSize(destination->GetDeviceHeight(), destinationMip))
    {
        Error(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                           destinationX, destinationY, sourceWidth, sourceHeight, destinationMip),
              source);
        return false;
    }
    uint8_t* from = ElementData(*source, sourceElement);
    uint8_t* to = ElementData(*destination, destinationElement);
    if (from != nullptr && to != nullptr)
    {
        const int sourceFormat = GetCopyTextureFormat(*source);
        const int destinationFormat = GetCopyTextureFormat(*destination);
        if (IsCopyCompressedFormat(sourceFormat))
            Warning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)",
                                 sourceFormat),
                    source);
        else if (IsCopyCompressedFormat(destinationFormat))
            Warning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)",
                                 destinationFormat),
                    destination);
        else
        {
            const int sourceDataWidth = LevelSize(source->GetDataWidth(), sourceMip);
            const int destinationDataWidth = LevelSize(destination->GetDataWidth(), destinationMip);
            from += MipChainByteSize(source->GetDataWidth(), source->GetDataHeight(), sourceFormat, sourceMip);
            to += MipChainByteSize(destination->GetDataWidth(), destination->GetDataHeight(), destinationFormat, destinationMip);
            ImageReference sourceLevel(sourceDataWidth, LevelSize(source->GetDataHeight(), sourceMip), sourceDataWidth * GetBytesPerPixel(sourceFormat),
                                       sourceFormat, from);
            ImageReference destinationLevel(destinationDataWidth, LevelSize(destination->GetDataHeight(), destinationMip),
                                            destinationDataWidth * GetBytesPerPixel(destinationFormat), destinationFormat, to);
            ImageReference destinationView = destinationLevel.GetSubImage(destinationX, destinationY, sourceWidth, sourceHeight);
            destinationView.CopyImage(sourceLevel.GetSubImage(sourceX, sourceY, sourceWidth, sourceHeight), CopyMode::Copy);
        }
    }
    GfxDevice* device = GetGfxDevice();
    RenderTexture* sourceRT = dynamic_cast<RenderTexture*>(source);
    if (sourceRT != nullptr && sourceRT->HasDepthFormat())
    {
        if (sourceWidth != sourceLevelWidth || sourceHeight != sourceLevelHeight || destinationX != 0 || destinationY != 0)
        {
            Error("Graphics.CopyTexture called with depth resource with region not fitting whole subresource", source);
            return false;
        }
        if (device != nullptr)
            device->CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                       destination->GetDimension() == kDimension3D ? 0 : destinationElement, destinationMip);
        return true;
    }
    // The device's region takes a volume's z in its element slot.
    if (device != nullptr)
        device->CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, sourceX, sourceY, sourceWidth, sourceHeight, destination->GetTextureID(),
                                  destinationElement, destinationMip, destinationX, destinationY);
    return true;
}

bool ConvertTexture(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    if ((GetGraphicsCaps().copyTextureSupport & kCopyTextureRTToTexture) == 0)
    {
        ErrorString("Graphics.ConvertTexture is not supported on the target device.");
        return false;
    }
    if (dynamic_cast<RenderTexture*>(destination) != nullptr)
    {
        Error("Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit instead.", source);
        return false;
    }
    if (!PreliminaryCheck(source, destination) || !ElementAndMipCheck(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    const int destinationFormat = GetCopyTextureFormat(*destination);
    const int renderFormat = ConvertibleRenderTextureFormat(destinationFormat);
    if (renderFormat < 0)
    {
        Error(FormatString("Unsupported destination format in Graphics.ConvertTexture (%i). This is likely because the device does not support this format as a "
                           "rendertarget format.",
                           destinationFormat),
              source);
        return false;
    }
    const bool sourceCube = source->GetDimension() == kDimensionCube;
    const bool destinationCube = destination->GetDimension() == kDimensionCube || destination->GetDimension() == kDimensionCubeArray;
    const bool sRGB = GetActiveColorSpace() == 1 && destination->GetColorSpace() == 1;
    uint32_t requestFlags = kTempFromScript | kTempNoGenerateMips;
    if (sourceCube && destinationCube)
        requestFlags |= kTempCube;
    if (destination->HasMipLevels())
        requestFlags |= kTempMipMap;
    RenderBufferManager::Textures& temporaries = GetRenderBufferManager().GetTextures();
    RenderTexture* temporary = temporaries.GetTemporary(destination->GetDataWidth(), destination->GetDataHeight(), 0, renderFormat, sRGB ? 2 : 1, requestFlags, 1, 0);
    if (temporary == nullptr)
        return false;

    GfxDevice* device = GetGfxDevice();
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(sRGB);
    const TextureRenderServices& services = GetTextureRenderServices();
    // Whatever could not be drawn leaves the temporary's texels undefined: never hand them on.
    bool drawn = services.blit != nullptr;
    if (source->GetDimension() == 2)
        drawn = drawn && services.blit(*source, *temporary, kBlitMaterialCopy, 0, -1, 0.0f);
    else if (sourceCube && (destination->GetDimension() == kDimensionCube || destination->GetDimension() == kDimensionCubeArray))
    {
        const int first = destination->GetDimension() == kDimensionCube ? 0 : sourceElement;
        const int last = destination->GetDimension() == kDimensionCube ? 5 : sourceElement;
        for (int face = first; face <= last && drawn; ++face)
            drawn = services.blit(*source, *temporary, kBlitMaterialCubeFace, 3, face, float(face));
    }
    else
        drawn = false;
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
    if (!drawn)
    {
        Error(FormatString("Graphics.ConvertTexture called with unsupported source and destination texture types (src=%i dst=%i)", source->GetDimension(),
                           destination->GetDimension()),
              source);
        temporaries.Release(temporary);
        return false;
    }
    if (device != nullptr)
    {
        if (destination->HasMipLevels())
        {
            temporary->GenerateMips();
            for (int mip = 0; mip < temporary->GetMipLevelCount(); ++mip)
                device->CopyTextureElement(temporary->GetTextureID(), sourceElement, mip, destination->GetTextureID(), destinationElement, mip);
        }
        else
            device->CopyTextureElement(temporary->GetTextureID(), 0, 0, destination->GetTextureID(), destinationElement, 0);
    }
    temporaries.Release(temporary);
    return true;
}
