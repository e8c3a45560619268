// What the shader code asks of textures: a texture's answers when it is assigned to a property,
// the built-in default textures per dimension and the decode values of an encoding. The textures
// subsystem implements the interface on its textures and fills the defaults at start-up.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector4.h"
#include "engine/gfx/BuiltinShaderParams.h"

// Texture dimension codes; printed by GetTextureDimensionName.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
    kTexDimCount = 7,
};
// "NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"; "Invalid" otherwise.
const char* GetTextureDimensionName(int32_t dimension);

class ShaderTextureSource
{
public:
    virtual ~ShaderTextureSource() = default;
    virtual uint32_t GetTextureID() const = 0;
    // The ID to bind at full data size.
    virtual uint32_t GetPaddedTextureID() const = 0;
    virtual int32_t GetDimension() const = 0;
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    // The size of the GPU copy.
    virtual int32_t GetDeviceWidth() const = 0;
    virtual int32_t GetDeviceHeight() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int32_t GetUsageMode() const = 0;
    virtual int32_t GetColorSpaceValue() const = 0;
    virtual bool CannotBeSampled() const = 0;
    virtual int32_t GetVRUsage() const = 0;
    virtual int32_t IsBindMS() const = 0;
};

// The nine words of a property sheet's texture entry: the six that the device's built-in store
// also keeps, then the companion vectors' indices relative to the sheet's first vector.
struct ShaderTextureEntry : BuiltinTextureValue
{
    int32_t scaleOffsetIndex = -1;
    int32_t texelSizeIndex = -1;
    int32_t hdrIndex = -1;
};
static_assert(sizeof(ShaderTextureEntry) == 36);

// The built-in default textures, by dimension; zero entries until the textures subsystem fills
// them.
struct DefaultShaderTextures
{
    ShaderTextureEntry entries[kTexDimCount];
    ShaderTextureEntry multisampled;
};
DefaultShaderTextures& GetDefaultShaderTextures();
uint32_t GetDefaultTextureIDForDimension(int32_t dimension);
const ShaderTextureEntry& GetDefaultTexturePropertyValue(int32_t dimension, bool multisampled);

// The "_HDR" decode vector of a texture's encoding (RGBM, double-LDR, normal map); colorSpace is
// the texture's colour-space value in linear rendering, else 0.
Vector4f GetTextureDecodeValues(int32_t usageMode, int32_t colorSpace);
