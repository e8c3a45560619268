// Per-draw lightmap state: the renderer's lightmap textures and keywords, and the shadow-mask
// channel of the light of a lit pass. Writes the device's built-in textures and vectors and the
// keywords of the pass context being drawn with.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "engine/core/math/Vector4.h"
#include "engine/render/lighting/LightData.h"

struct BuiltinShaderParamValues;
struct ShaderPassContext;
class Matrix4x4f;
struct ShaderKeywordSet;
struct LightmapSettingsSharedData;
class ShaderLabShader;

// A renderer's static and dynamic lightmap indices; 0xFFFE and 0xFFFF mean none.
struct LightmapIndices
{
    uint16_t staticIndex = 0xFFFF;
    uint16_t dynamicIndex = 0xFFFF;

    bool HasStatic() const { return staticIndex < 0xFFFE; }
    bool HasDynamic() const { return dynamicIndex < 0xFFFE; }
};

// Built-in texture slots of the lightmaps.
enum LightmapBuiltinTexture : int32_t
{
    kBuiltinTextureLightmap = 12,
    kBuiltinTextureLightmapInd = 13,
    kBuiltinTextureShadowMask = 14,
    kBuiltinTextureDynamicLightmap = 15,
    kBuiltinTextureDynamicDirectionality = 16,
};

void BindLightmaps(const LightmapSettingsSharedData& data, LightmapIndices indices, BuiltinShaderParamValues& builtins,
                   ShaderKeywordSet& keywords, bool keywordsOnly);
// Binds the renderer's shadow mask when use is set and it has one, else the default mask.
void BindShadowMask(bool use, const LightmapSettingsSharedData& data, LightmapIndices indices, BuiltinShaderParamValues& builtins,
                    ShaderKeywordSet& keywords, bool updateKeyword);

// (mixed lighting mode, bake type): bake type 2 for area lights, the baked type when the baking
// output is valid, else 4.
struct LightBakingMode
{
    int32_t mixedLightingMode;
    int32_t bakeType;
};
LightBakingMode GetLightBakingMode(const LightDataFields& light);
// Baked as mixed in shadow-mask mode, and not an area light.
bool IsShadowMaskLight(const LightDataFields& light);

// lightAsksForShadowMixing: the light's own shadow-mixing answer, used when it is no shadow-mask light.
void SetupLightShadowMask(bool mixing, const LightDataFields& light, bool lightAsksForShadowMixing, BuiltinShaderParamValues& builtins,
                          ShaderKeywordSet& keywords);
void SetupShadowMaskForDraw(bool mixing, const LightDataFields& light, bool lightAsksForShadowMixing, const LightmapSettingsSharedData& data,
                            LightmapIndices indices, BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords);

// The subshader of shader to draw with a replacement shader whose subshaders are chosen by the
// value of replacementTag: no replacement gives the shader's active subshader, a tag name of 0 or
// less gives 0, a missing value or no matching subshader -1. tagCache (tag name to value, sorted by
// name, may be null: a material's override tags) answers before the shader is asked.
int32_t GetReplacementSubshaderIndex(const ShaderLabShader& shader, const ShaderLabShader* replacement, int32_t replacementTag,
                                     const std::vector<std::pair<int32_t, int32_t>>* tagCache);

// "reder_Lightmap_HDR" and "reder_DynamicLightmap_HDR" of the pass context's property sheet.
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPassContext& context);
// The device's world matrix and its transform type.
void SetDeviceWorldMatrix(const Matrix4x4f& matrix, int transformType);
