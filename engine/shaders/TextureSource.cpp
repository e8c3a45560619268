#include "engine/shaders/TextureSource.h"
#include <atomic>

namespace
{
DefaultShaderTextures s_DefaultShaderTextures;
std::atomic<TextureDecodeValuesFunction> s_TextureDecodeValues{nullptr};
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

void SetTextureDecodeValuesFunction(TextureDecodeValuesFunction function)
{
    s_TextureDecodeValues = function;
}

Vector4f GetTextureDecodeValues(int32_t usageMode, int32_t colorSpace)
{
    const TextureDecodeValuesFunction function = s_TextureDecodeValues.load();
    return function != nullptr ? function(usageMode, colorSpace) : Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}
