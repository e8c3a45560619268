#include "engine/render/scenelighting/LightmapBinding.h"
#include <algorithm>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture2D.h"

namespace
{
void SetKeyword(ShaderKeywordSet& keywords, const char* name, bool on)
{
    const ShaderKeyword keyword = GetOrCreateShaderKeyword(name);
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}

// A record past the table's end binds nothing real: zero IDs.
LightmapTextureIDs Record(const dynamic_array<LightmapTextureIDs>& table, uint16_t index)
{
    return index < table.size() ? table[index] : LightmapTextureIDs();
}

void BindTexture(BuiltinShaderParamValues& builtins, int32_t slot, uint32_t textureID)
{
    builtins.dirty = true;
    builtins.textures[slot].textureID = int32_t(textureID);
}

bool IsAreaLight(const LightDataFields& light)
{
    return light.type == kLightRectangle || light.type == kLightDisc;
}
} // namespace

void BindLightmaps(const LightmapSettingsSharedData& data, LightmapIndices indices, BuiltinShaderParamValues& builtins,
                   ShaderKeywordSet& keywords, bool keywordsOnly)
{
    const bool hasStatic = indices.HasStatic(), hasDynamic = indices.HasDynamic();
    SetKeyword(keywords, "DIRLIGHTMAP_COMBINED", (hasStatic || hasDynamic) && data.m_LightmapsMode == 1 && data.m_LegacyBakeMode != 2);
    SetKeyword(keywords, "LIGHTMAP_ON", hasStatic);
    if (hasStatic && !keywordsOnly)
    {
        const LightmapTextureIDs record = Record(data.lightmapTextureIDs, indices.staticIndex);
        BindTexture(builtins, kBuiltinTextureLightmap, record.ids[0]);
        BindTexture(builtins, kBuiltinTextureLightmapInd, record.ids[1]);
    }
    SetKeyword(keywords, "DYNAMICLIGHTMAP_ON", hasDynamic);
    if (hasDynamic && !keywordsOnly)
    {
        const LightmapTextureIDs record = Record(data.realtimeLightmapTextureIDs, indices.dynamicIndex);
        BindTexture(builtins, kBuiltinTextureDynamicLightmap, record.ids[0]);
        if (data.m_LightmapsMode != 0)
            BindTexture(builtins, kBuiltinTextureDynamicDirectionality, record.ids[1]);
    }
}

void BindShadowMask(bool use, const LightmapSettingsSharedData& data, LightmapIndices indices, BuiltinShaderParamValues& builtins,
                    ShaderKeywordSet& keywords, bool updateKeyword)
{
    uint32_t mask = 0;
    if (use && indices.HasStatic())
        mask = Record(data.lightmapTextureIDs, indices.staticIndex).ids[2];
    if (mask == 0)
    {
        // Unshadowed: a white mask.
        const Texture2D* white = GetWhiteTexture();
        mask = white != nullptr ? white->GetTextureID() : 0;
    }
    BindTexture(builtins, kBuiltinTextureShadowMask, mask);
    if (updateKeyword)
        SetKeyword(keywords, "SHADOWS_SHADOWMASK", use);
}

LightBakingMode GetLightBakingMode(const LightDataFields& light)
{
    int32_t bakeType = 4;
    if (IsAreaLight(light))
        bakeType = 2;
    else if (light.bakingOutput.isBaked)
        bakeType = light.bakingOutput.lightmapBakeType;
    return {light.bakingOutput.mixedLightingMode, bakeType};
}

bool IsShadowMaskLight(const LightDataFields& light)
{
    return !IsAreaLight(light) && light.bakingOutput.isBaked && light.bakingOutput.lightmapBakeType == 1 &&
           light.bakingOutput.mixedLightingMode == 2;
}

void SetupLightShadowMask(bool mixing, const LightDataFields& light, bool lightAsksForShadowMixing, BuiltinShaderParamValues& builtins,
                          ShaderKeywordSet& keywords)
{
    Vector4f selector(1, 0, 0, 0);
    const int32_t channel = light.bakingOutput.occlusionMaskChannel;
    if (channel >= 0 && channel < 4)
    {
        selector = Vector4f(0, 0, 0, 0);
        selector[channel] = 1.0f;
    }
    int index = -1;
    if (FindBuiltinVectorParam("reder_OcclusionMaskSelector", &index))
        builtins.vectors[index] = selector;
    builtins.dirty = true;
    if (IsShadowMaskLight(light))
    {
        SetKeyword(keywords, "SHADOWS_SHADOWMASK", true);
        SetKeyword(keywords, "LIGHTMAP_SHADOW_MIXING", mixing);
    }
    else
    {
        SetKeyword(keywords, "SHADOWS_SHADOWMASK", false);
        SetKeyword(keywords, "LIGHTMAP_SHADOW_MIXING", lightAsksForShadowMixing);
    }
}

void SetupShadowMaskForDraw(bool mixing, const LightDataFields& light, bool lightAsksForShadowMixing, const LightmapSettingsSharedData& data,
                            LightmapIndices indices, BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords)
{
    SetupLightShadowMask(mixing, light, lightAsksForShadowMixing, builtins, keywords);
    BindShadowMask(IsShadowMaskLight(light) && indices.staticIndex != 0xFFFF, data, indices, builtins, keywords, true);
}

int32_t GetReplacementSubshaderIndex(const ShaderLabShader& shader, const ShaderLabShader* replacement, int32_t replacementTag,
                                     const std::vector<std::pair<int32_t, int32_t>>* tagCache)
{
    if (replacement == nullptr)
        return shader.activeSubShader;
    if (replacementTag <= 0)
        return 0;
    int32_t value = 0;
    if (tagCache != nullptr)
    {
        const auto cached = std::lower_bound(tagCache->begin(), tagCache->end(), replacementTag,
                                             [](const std::pair<int32_t, int32_t>& entry, int32_t tag) { return entry.first < tag; });
        if (cached != tagCache->end() && cached->first == replacementTag)
            value = cached->second;
    }
    if (value == 0)
        value = shader.GetTag(replacementTag, true);
    if (value == 0)
        return -1;
    for (size_t i = 0; i < replacement->subShaders.size(); ++i)
        if (replacement->subShaders[i]->GetTag(replacementTag) == value)
            return int32_t(i);
    return -1;
}

void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPassContext& context)
{
    context.properties.SetVector(GetShaderPropertyID("reder_Lightmap_HDR"), staticDecode);
    context.properties.SetVector(GetShaderPropertyID("reder_DynamicLightmap_HDR"), dynamicDecode);
}

void SetDeviceWorldMatrix(const Matrix4x4f& matrix, int transformType)
{
    if (GfxDevice* device = GetGfxDevice())
        device->SetWorldMatrixAndType(matrix, transformType);
}
