#include "engine/render/gi/GISystemTextures.h"
#include <cstring>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Texture2D.h"

namespace
{
int32_t kGIOutputFormats[3] = {kTexFormatRGB9e5Float, kTexFormatRGBA32, kTexFormatRGBA32};

struct TextureKind
{
    const char* suffix;
    int32_t format;
    int32_t lightmapFormat;
    int32_t colorSpace;
    uint32_t option;
    bool pointFilter;
};

TextureKind KindOf(int32_t kind)
{
    switch (kind)
    {
        case 0: return {" Charting", kTexFormatRGBA32, 0, 1, 0, true};
        case 1: return {" Albedo", kTexFormatRGBA32, 0, 1, 0, true};
        case 2: return {" Emissive fp16", kTexFormatRGBAHalf, 0, 0, 0, true};
        case 3:
            return IsIrradianceRGB9E5() ? TextureKind{" Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, 0, false}
                                          : TextureKind{" Irradiance RGBM", kTexFormatRGBA32, 9, 0, 0, false};
        case 4: return {" Realtime Directionality", kTexFormatRGBA32, 0, 0, 0, false};
        case 5: return {" Baked", kTexFormatRGBA32, 2, 1, 32, false};
        case 6: return {" Baked Dir", kTexFormatRGBA32, 0, 1, 32, false};
        case 7: return {" Input Workspace", kTexFormatRGBA32, 0, 1, 0, true};
        case 9: return {" Baked Albedo", kTexFormatARGB32, 0, 1, 0, true};
        case 10: return {" Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, 0, true};
        case 11: return {" Baked Charting", kTexFormatRGBA32, 0, 1, 0, true};
        case 12: return {" Baked Texel Validity", kTexFormatRGBA32, 0, 1, 0, true};
        case 13: return {" Baked UV Overlap", kTexFormatRGBA32, 0, 1, 0, true};
        case 14: return {" Baked Lightmap Culling", kTexFormatRGBA32, 0, 1, 0, true};
        default:
            ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
            return {"", kTexFormatRGBA32, 0, 1, 0, false};
    }
}
} // namespace

void SetGIIrradianceOutputFormat(int32_t textureFormat)
{
    kGIOutputFormats[0] = textureFormat;
}

int32_t GetGIOutputFormat(int32_t output)
{
    return output >= 0 && output < 3 ? kGIOutputFormats[output] : kTexFormatRGBA32;
}

bool IsIrradianceRGB9E5()
{
    return kGIOutputFormats[0] == kTexFormatRGB9e5Float;
}

int32_t GIBytesPerPixel(int32_t textureFormat)
{
    return textureFormat == kTexFormatRGBAHalf ? 8 : 4;
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t kind)
{
    const TextureKind info = KindOf(kind);
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    texture->ResetToDefaults();
    texture->SetHideFlags(61);
    if (!texture->InitStorage(width, height, info.format, info.option, 1, -1))
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->SetName(FormatString("Reder GI (%dx%d)%s", width, height, info.suffix).c_str());
    texture->SetLightmapFormat(info.lightmapFormat);
    texture->SetWrapMode(1);
    texture->SetColorSpaceNoApply(info.colorSpace);
    if (info.pointFilter)
        texture->SetFilterMode(0);
    ImageReference image;
    if (texture->GetImageReference(image, 0, 0))
        for (int y = 0; y < image.GetHeight(); ++y)
            std::memset(image.GetRowPtr(y), 0, size_t(image.GetRowBytes()));
    texture->Apply(false, false);
    return texture;
}

RederGPUTextureUpdater* RederGPUTextureUpdater::Create(int32_t kitFormat, int32_t rowPitch, int32_t width, int32_t height, uint8_t* pixels,
    int32_t colorSpace, int32_t outputIndex)
{
    void* memory = Geo::GeoAlloc(sizeof(RederGPUTextureUpdater), alignof(RederGPUTextureUpdater), "RederGPUTextureUpdater");
    if (memory == nullptr)
        return nullptr;
    return new (memory) RederGPUTextureUpdater(kitFormat, rowPitch, width, height, pixels, colorSpace, outputIndex);
}

void RederGPUTextureUpdater::Release()
{
    this->~RederGPUTextureUpdater();
    Geo::GeoFree(this, "RederGPUTextureUpdater this");
}

RederGPUTexture* RederGPUTexture::Create(RederGPUTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = Geo::GeoAlloc(sizeof(RederGPUTexture), alignof(RederGPUTexture), "RederGPUTexture");
    return memory != nullptr ? new (memory) RederGPUTexture(updater) : nullptr;
}

void RederGPUTexture::Release()
{
    m_Updater->Release();
    this->~RederGPUTexture();
    Geo::GeoFree(this, "RederGPUTexture this");
}
