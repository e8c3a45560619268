#include "engine/shaders/TextureSource.h"
#include "engine/image/PixelAccess.h"

namespace
{
DefaultShaderTextures s_DefaultShaderTextures;
} // namespace

const char* GetTextureDimensionName(int32_t dimension)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "Invalid";
}

DefaultShaderTextures& GetDefaultShaderTextures()
{
    return s_DefaultShaderTextures;
}

uint32_t GetDefaultTextureIDForDimension(int32_t dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? uint32_t(s_DefaultShaderTextures.entries[dimension].textureID) : 0;
}

const ShaderTextureEntry& GetDefaultTexturePropertyValue(int32_t dimension, bool multisampled)
{
    if (multisampled)
        return s_DefaultShaderTextures.multisampled;
    return s_DefaultShaderTextures.entries[dimension >= 0 && dimension < kTexDimCount ? dimension : kTexDimNone];
}

Vector4f GetTextureDecodeValues(int32_t usageMode, int32_t colorSpace)
{
    // A colour-space value is passed only in linear rendering, where sRGB-encoded data decodes
    // through the 2.2 curve.
    return ComputeDecodeConstants(usageMode, colorSpace != 0);
}
