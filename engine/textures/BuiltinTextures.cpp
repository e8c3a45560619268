#include "engine/textures/BuiltinTextures.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/math/UNorm.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CubemapArray.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"
#include "engine/textures/Texture3D.h"

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr uint32_t kGeneratedHideFlags = 125;
constexpr int kR16UNormGraphicsFormat = 21;
constexpr float kBuiltinPi = 3.14159265358979323846f;

struct BuiltinTextureSet
{
    Texture2D* normalMap = nullptr;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* randomRotation = nullptr;
    Texture2D* red = nullptr;
    Texture2D* grey = nullptr;
    Texture2D* linearGrey = nullptr;
    Texture2D* grayscaleRamp = nullptr;
    Texture2D* halo = nullptr;
    Texture2D* attenuation = nullptr;
    Cubemap* blackCube = nullptr;
    Texture2D* ditherMask2D = nullptr;
    Texture3D* ditherMask3D = nullptr;
    Texture2D* nhxRoughness = nullptr;
    Texture* defaultTextures[7] = {};
};

BuiltinTextureValue MakeStartTexEnv()
{
    BuiltinTextureValue value;
    value.propertyDimension = 1;
    value.defaultTextureName = -1;
    return value;
}

bool builtinTexturesCreated = false;
BuiltinTextureSet gBuiltins;
BuiltinTextureValue defaultTexEnvs[7] = {MakeStartTexEnv(), MakeStartTexEnv(), MakeStartTexEnv(), MakeStartTexEnv(),
                                          MakeStartTexEnv(), MakeStartTexEnv(), MakeStartTexEnv()};
BuiltinTextureValue defaultTexEnv2DAlt = MakeStartTexEnv();
// xorshift-128 seeded as the engine seeds 0; never re-seeded, so a second set continues it.
uint32_t rotationRandom[4] = {0, 1, 0x6C078966u, 0x714ACB3Fu};

uint8_t BuiltinUnorm8(float value)
{
    return FloatToUNorm8(value);
}

uint16_t BuiltinUnorm16(float value)
{
    return uint16_t(std::floor(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f));
}

template<uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void SolidPixel(Texture2D*, uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

void RampPixel(Texture2D*, uint8_t* pixel, int x, int, int, int)
{
    std::memset(pixel, x, 4);
}

void RandomRotationPixel(Texture2D*, uint8_t* pixel, int, int, int, int)
{
    uint32_t* s = rotationRandom;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    const float angle = float(s[3] & 0x7FFFFF) * (1.0f / 8388608.0f) * 2.0f * kBuiltinPi;
    const float c = std::cos(angle);
    const float sine = std::sin(angle);
    pixel[0] = pixel[3] = BuiltinUnorm8(0.5f + 0.5f * c);
    pixel[1] = BuiltinUnorm8(0.5f - 0.5f * sine);
    pixel[2] = BuiltinUnorm8(0.5f + 0.5f * sine);
}

void HaloPixel(Texture2D*, uint8_t* pixel, int x, int y, int width, int height)
{
    const int hw = width / 2;
    const int hh = height / 2;
    const float u = (float(x - hw) + 0.5f) / float(hw);
    const float v = (float(y - hh) + 0.5f) / float(hh);
    pixel[0] = BuiltinUnorm8(1.0f - std::min(u * u + v * v, 1.0f));
}

float AttenuationAt(int x, int width)
{
    if (x >= width - 1)
        return 0.0f;
    const float t = float(x) / float(width);
    const float falloff = 1.0f / (1.0f + 25.0f * t);
    if (t < 0.64000005f)
        return falloff;
    if (t <= 1.0f)
        return falloff * (1.0f - (t - 0.64000005f) / 0.35999995f);
    return 0.0f;
}

void Attenuation8(Texture2D*, uint8_t* pixel, int x, int, int width, int)
{
    pixel[0] = BuiltinUnorm8(AttenuationAt(x, width));
}

void Attenuation16(Texture2D*, uint8_t* pixel, int x, int, int width, int)
{
    const uint16_t value = BuiltinUnorm16(AttenuationAt(x, width));
    std::memcpy(pixel, &value, 2);
}

void AttenuationHalf(Texture2D*, uint8_t* pixel, int x, int, int width, int)
{
    const uint16_t value = FloatToHalfAwayFromZero(AttenuationAt(x, width));
    std::memcpy(pixel, &value, 2);
}

void AttenuationHalf4(Texture2D*, uint8_t* pixel, int x, int, int width, int)
{
    const uint16_t value = FloatToHalfAwayFromZero(AttenuationAt(x, width));
    for (int channel = 0; channel < 4; ++channel)
        std::memcpy(pixel + 2 * channel, &value, 2);
}

// N.H to the specular power of each roughness (a row), sRGB-encoded. What depends on the column
// alone or on the row alone is worked out once for it, the same float operations as per pixel.
void FillNHxRoughness(Texture2D* texture)
{
    ImageReference image;
    if (!texture->GetImageReference(image, 0, 0))
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const bool sixteenBits = texture->GetTextureFormat() == kTexFormatR16;
    std::vector<float> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = std::pow(float(x) / float(width - 1), 0.25f);
    for (int y = 0; y < height; ++y)
    {
        const float r = float(y) / (float(height) - 0.5f);
        const float s = std::log2((1.0f - r) * 0.968f + 0.03f);
        const float p = (10.0f / s) * (10.0f / s) * 0.25f;
        const float normalisation = (p + 2.0f) / (2.0f * kBuiltinPi);
        uint8_t* pixel = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x, pixel += sixteenBits ? 2 : 1)
        {
            float v = std::clamp(std::pow(columns[size_t(x)], p) * normalisation / 445.72195f, 0.0f, 1.0f);
            if (v <= 0.0f)
                v = 0.0f;
            else if (v <= 0.0031308f)
                v = 12.92f * v;
            else if (v < 1.0f)
                v = 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
            if (x >= width - 1 && r <= 0.05f)
                v *= r / 0.05f;
            if (sixteenBits)
            {
                const uint16_t value = BuiltinUnorm16(v);
                std::memcpy(pixel, &value, 2);
            }
            else
                pixel[0] = BuiltinUnorm8(v);
        }
    }
}

bool IsR16Sampleable()
{
    return GetGraphicsCaps().IsFormatSupported(kR16UNormGraphicsFormat, kUsageSample, 0);
}

void ClampAndApply(Texture* texture)
{
    // Creation failures are logged by the texture class; the parameter then binds nothing.
    if (texture == nullptr)
        return;
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture->ApplySamplerSettings();
}

Cubemap* CreateSolidCubemap(const char* name, uint32_t rgba)
{
    Cubemap* cube = NewObject<Cubemap>(kMemTexture);
    if (cube == nullptr) // class not registered: the binding stays empty
        return nullptr;
    cube->ResetToDefaults();
    cube->SetHideFlags(kBuiltinHideFlags);
    if (!cube->InitStorage(1, 1, kTexFormatRGBA32, 0, 6, 1))
        return cube;
    cube->SetColorSpaceNoApply(1);
    cube->SetName(name);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference pixel;
        if (cube->GetImageReference(pixel, face, 0))
            std::memcpy(pixel.GetImageData(), &rgba, 4);
    }
    cube->UploadImages();
    ClampAndApply(cube);
    return cube;
}

// A 1x1 default of a layered kind whose every pixel is grey 128.
template<class T>
T* CreateGreyLayered(const char* name, int layers)
{
    T* texture = NewObject<T>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetHideFlags(kBuiltinHideFlags);
    bool created = false;
    if constexpr (std::is_same_v<T, Texture3D>)
        created = texture->Create(1, 1, 1, kTexFormatRGBA32, false);
    else
        created = texture->Create(1, 1, layers, kTexFormatRGBA32, false);
    if (!created)
        return texture;
    texture->SetColorSpaceNoApply(1);
    texture->SetName(name);
    std::memset(texture->GetImageData(), 128, size_t(texture->GetImageDataSize()));
    texture->Apply(false);
    return texture;
}

// 16 levels of a 4x4 cell: level i sets the pixels whose threshold is below i, level 15 - i those
// at or above it, so no level has exactly 8 set.
void MakeDitherLevels(uint8_t out[256])
{
    const uint8_t thresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            out[16 * i + j] = thresholds[j] < i ? 255 : 0;
            out[16 * (15 - i) + j] = thresholds[j] >= i ? 255 : 0;
        }
}

void MakeDitherMasks()
{
    uint8_t levels[256];
    MakeDitherLevels(levels);
    Texture2D* mask2D = NewObject<Texture2D>(kMemTexture);
    if (mask2D != nullptr)
    {
        mask2D->ResetToDefaults();
        mask2D->SetHideFlags(kBuiltinHideFlags);
    }
    if (mask2D != nullptr && mask2D->InitStorage(4, 64, kTexFormatAlpha8, 0, 1, 1))
    {
        mask2D->SetName("RederDitherMask2D");
        mask2D->GetSettings().m_FilterMode = 0;
        mask2D->GetSettings().m_Aniso = 0;
        mask2D->ApplySamplerSettings();
        ImageReference level;
        if (mask2D->GetImageReference(level, 0, 0))
            std::memcpy(level.GetImageData(), levels, sizeof(levels));
        mask2D->Apply(true, false);
    }
    gBuiltins.ditherMask2D = mask2D;

    if (!GetGraphicsCaps().has3DTexture)
        return;
    Texture3D* mask3D = NewObject<Texture3D>(kMemTexture);
    if (mask3D != nullptr)
    {
        mask3D->ResetToDefaults();
        mask3D->SetHideFlags(kBuiltinHideFlags);
    }
    if (mask3D != nullptr && mask3D->Create(4, 4, 16, kTexFormatAlpha8, false))
    {
        mask3D->SetName("RederDitherMask3D");
        mask3D->GetSettings().m_FilterMode = 0;
        mask3D->GetSettings().m_Aniso = 0;
        std::memcpy(mask3D->GetImageData(), levels, sizeof(levels));
        mask3D->Apply(false);
    }
    gBuiltins.ditherMask3D = mask3D;
}

const char* const kTexDimensionNames[7] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};

void BindTexEnv(BuiltinTextureValue& env, const Texture* texture, const char* propertyName, bool flag)
{
    const int dimension = texture != nullptr ? texture->GetDimension() : 0;
    if (texture != nullptr && env.propertyDimension != 1 && env.propertyDimension != dimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 kTexDimensionNames[std::clamp(dimension, 0, 6)], kTexDimensionNames[std::clamp(env.propertyDimension, 0, 6)],
                                 propertyName)
                        .c_str());
    env.textureID = texture != nullptr ? int32_t(texture->GetTextureID()) : 0;
    env.textureDimension = dimension;
    env.bindingVariant = 0;
    env.multisampled = flag ? 1 : 0;
}

void BindBuiltinParameters(GfxDevice& device)
{
    const BuiltinTextureSet& b = gBuiltins;
    const Texture* const bound[23] = {b.white, b.black, b.red, b.grey, b.grey, b.linearGrey, b.linearGrey, b.grayscaleRamp, b.grayscaleRamp,
                                      b.normalMap, b.blackCube, b.black, b.black, b.black, b.white, b.black, b.black, b.black,
                                      b.ditherMask3D, b.ditherMask2D, b.randomRotation, b.nhxRoughness, b.blackCube};
    BuiltinShaderParamValues& params = device.GetBuiltinParams();
    for (int i = 0; i < 23; ++i)
    {
        params.dirty = true;
        BindTexEnv(params.textures[i], bound[i], GetBuiltinTextureName(i), false);
    }
}
} // namespace

void FillTexturePixels(Texture2D* texture, PixelGenerator generator)
{
    ImageReference image;
    if (!texture->GetImageReference(image, 0, 0))
        return;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const int step = GetBytesPerPixel(texture->GetTextureFormat());
    for (int y = 0; y < height; ++y)
    {
        uint8_t* pixel = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x, pixel += step)
            generator(texture, pixel, x, y, width, height);
    }
}

namespace
{
// A generated texture's object and storage; fill writes its pixels before they are applied.
template<class Fill>
Texture2D* CreateFilledTexture2D(const char* name, int width, int height, int32_t textureFormat, int colorSpace, bool mipChain, Fill&& fill)
{
    Texture2D* texture = NewObject<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetHideFlags(kGeneratedHideFlags);
    if (!texture->InitStorage(width, height, textureFormat, mipChain ? uint32_t(kTexCreateMips) : 0u, 1, -1))
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->SetColorSpaceNoApply(colorSpace);
    if (name != nullptr)
        texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    fill(texture);
    texture->Apply(mipChain, false);
    return texture;
}
} // namespace

Texture2D* CreateGeneratedTexture2D(const char* name, int width, int height, int32_t textureFormat, PixelGenerator generator, int colorSpace,
                                    bool mipChain)
{
    return CreateFilledTexture2D(name, width, height, textureFormat, colorSpace, mipChain, [generator](Texture2D* texture) { FillTexturePixels(texture, generator); });
}

void CreateBuiltinTextures()
{
    GfxDevice* device = GetGfxDevice();
    if (builtinTexturesCreated || device == nullptr)
        return;
    builtinTexturesCreated = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    BuiltinTextureSet& b = gBuiltins;
    b.normalMap = CreateGeneratedTexture2D("RederNormalMap", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 255, 255>, 0, false);
    b.white = CreateGeneratedTexture2D("RederWhite", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 255, 255, 255>, 1, false);
    b.black = CreateGeneratedTexture2D("RederBlack", 4, 4, kTexFormatRGBA32, &SolidPixel<0, 0, 0, 0>, 1, false);
    b.randomRotation = CreateGeneratedTexture2D("RederRandomRotation", 16, 16, kTexFormatRGBA32, &RandomRotationPixel, 0, false);
    b.red = CreateGeneratedTexture2D("RederRed", 4, 4, kTexFormatRGBA32, &SolidPixel<255, 0, 0, 0>, 1, true);
    b.grey = CreateGeneratedTexture2D("RederGrey", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 127, 127>, 1, false);
    b.linearGrey = CreateGeneratedTexture2D("RederLinearGrey", 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 127, 127>, 0, false);
    b.grayscaleRamp = CreateGeneratedTexture2D("RederGrayscaleRamp", 256, 2, kTexFormatRGBA32, &RampPixel, 0, false);
    ClampAndApply(b.grayscaleRamp);
    b.halo = CreateGeneratedTexture2D("RederHalo", 64, 64, kTexFormatAlpha8, &HaloPixel, 0, false);
    ClampAndApply(b.halo);

    int attenuationFormat = caps.attenuationTextureFormat;
    if (attenuationFormat == -1)
        attenuationFormat = IsR16Sampleable() ? kTexFormatR16 : kTexFormatR8;
    PixelGenerator attenuation = &Attenuation8;
    switch (attenuationFormat)
    {
    case kTexFormatAlpha8:
    case kTexFormatR8:
        break;
    case kTexFormatR16:
        attenuation = &Attenuation16;
        break;
    case kTexFormatRHalf:
        attenuation = &AttenuationHalf;
        break;
    case kTexFormatRGBAHalf:
        attenuation = &AttenuationHalf4;
        break;
    default:
        WarningString(
            FormatString("TextureFormat %d is not supported as attenuation texture, falling back to Alpha8", attenuationFormat).c_str());
        attenuationFormat = kTexFormatAlpha8;
        break;
    }
    b.attenuation = CreateGeneratedTexture2D("RederAttenuation", 1024, 1, attenuationFormat, attenuation, 0, false);
    ClampAndApply(b.attenuation);

    b.blackCube = CreateSolidCubemap("RederBlackCube", 0);
    b.defaultTextures[2] = CreateGeneratedTexture2D("RederDefault2D", 16, 16, kTexFormatRGBA32, &SolidPixel<128, 128, 128, 128>, 1, false);
    if (caps.has3DTexture)
        b.defaultTextures[3] = CreateGreyLayered<Texture3D>("RederDefault3D", 1);
    if (DeviceSupports2DArrays())
        b.defaultTextures[5] = CreateGreyLayered<Texture2DArray>("RederDefault2DArray", 1);
    if (DeviceSupportsCubeArrays())
        b.defaultTextures[6] = CreateGreyLayered<CubemapArray>("RederDefaultCubeArray", 1);
    b.defaultTextures[4] = CreateSolidCubemap("RederDefaultCube", 0x80808080u);

    // The name the default bindings are made under (only error texts show it).
    GetShaderPropertyID("default TexEnvs");
    for (int dimension = 0; dimension < 7; ++dimension)
        BindTexEnv(defaultTexEnvs[dimension], b.defaultTextures[dimension], "default TexEnvs", false);
    BindTexEnv(defaultTexEnv2DAlt, b.defaultTextures[2], "default TexEnvs", true);
    // Program binding substitutes these for unset or mismatched textures.
    DefaultShaderTextures& shaderDefaults = GetDefaultShaderTextures();
    for (int dimension = 0; dimension < 7; ++dimension)
        static_cast<BuiltinTextureValue&>(shaderDefaults.entries[dimension]) = defaultTexEnvs[dimension];
    static_cast<BuiltinTextureValue&>(shaderDefaults.multisampled) = defaultTexEnv2DAlt;

    MakeDitherMasks();
    const bool r16 = IsR16Sampleable();
    b.nhxRoughness = CreateFilledTexture2D("RederNHxRoughness", 256, 64, r16 ? kTexFormatR16 : kTexFormatR8, 0, false, &FillNHxRoughness);
    ClampAndApply(b.nhxRoughness);
    b.defaultTextures[1] = b.defaultTextures[2];
    BindBuiltinParameters(*device);
}

void ResetBuiltinTextures()
{
    builtinTexturesCreated = false;
    gBuiltins = BuiltinTextureSet();
    for (BuiltinTextureValue& env : defaultTexEnvs)
        env = MakeStartTexEnv();
    GetDefaultShaderTextures() = DefaultShaderTextures();
}

Texture2D* GetWhiteTexture()
{
    return gBuiltins.white;
}

Texture2D* GetBlackTexture()
{
    return gBuiltins.black;
}

Texture2D* GetAttenuationTexture()
{
    return gBuiltins.attenuation;
}

Texture2D* GetHaloTexture()
{
    return gBuiltins.halo;
}

Cubemap* GetBlackCubeTexture()
{
    return gBuiltins.blackCube;
}

TextureID GetBlackTextureID()
{
    return gBuiltins.black != nullptr ? gBuiltins.black->GetTextureID() : 0;
}

TextureID GetBlackCubeTextureID()
{
    return gBuiltins.blackCube != nullptr ? gBuiltins.blackCube->GetTextureID() : 0;
}

TextureID GetDefaultTextureID(int dimension)
{
    if (dimension < 0 || dimension > 6 || gBuiltins.defaultTextures[dimension] == nullptr)
        return 0;
    return gBuiltins.defaultTextures[dimension]->GetTextureID();
}

const BuiltinTextureValue* GetDefaultTexEnv(int dimension, bool useAlt)
{
    if (useAlt)
        return &defaultTexEnv2DAlt;
    return dimension >= 0 && dimension <= 6 ? &defaultTexEnvs[dimension] : nullptr;
}
