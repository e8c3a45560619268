// The built-in light constants, keywords and light texture that lit draws read; the packed
// per-light record of the light-data upload; scissor rectangles; the engine's falloff curve.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector4.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/lighting/LightCulling.h"

class GfxDevice;

enum LightKeyword : uint32_t
{
    kLightKeywordSpot = 1u << 0,
    kLightKeywordDirectional = 1u << 1,
    kLightKeywordDirectionalCookie = 1u << 2,
    kLightKeywordPoint = 1u << 3,
    kLightKeywordPointCookie = 1u << 4,
    kLightKeywordMask = 0x1Fu,
};

// What one lit pass gets: named constants, the light texture binding and the light keywords.
// The render loop hands these to the device before the draw.
struct LightPassState
{
    std::map<std::string, Vector4f> vectors;
    std::map<std::string, Matrix4x4f> matrices;
    // The texture bound to "_LightTexture0", by instance ID; absent when none was bound.
    std::map<std::string, int32_t> textures;
    uint32_t keywords = 0;
    bool vertexLightOn = false;
};

struct ForwardLightsBlock;
struct BuiltinShaderParamValues;

// Hands a pass state's constants to the device's built-in values (names the tables do not know
// are left out); the light texture and keywords go through the pass.
void ApplyLightPassState(const LightPassState& state, BuiltinShaderParamValues& values);

float LightAttenuateNormalized(float t);
// 1 / (1 + 25 d² / r²) per lane, without the fade toward the range.
void LightAttenuateApprox4(const float squaredDistances[4], const float squaredRanges[4], float out[4]);
float GetLightRenderModeImportanceBias(int32_t renderMode);

void SetLightKeywords(const LightData& light, LightPassState& state);
void SetLightColorAndTexture(const LightData& light, LightPassState& state, int32_t cookie, int32_t spotFallback, int32_t pointFallback,
                             float multiplier);
// Leaves out untouched for a directional light without cookie and for the area kinds.
void CalculateLightMatrix(const LightData& light, Matrix4x4f& out);
void SetupForwardBaseLights(const ForwardLightsBlock& block, LightPassState& state, int32_t spotFallback, int32_t pointFallback);
void SetupForwardAddLight(const LightData& light, LightPassState& state, int32_t cookie, int32_t spotFallback, int32_t pointFallback,
                          float multiplier);
// Up to eight lights; occlusions may be null (all 1).
void SetupVertexLights(int count, const ActiveLight* const* lights, const float* occlusions, const Matrix4x4f& view, LightPassState& state);
// The block's vertex lights (those after its per-pixel ones) with their occlusions.
void SetupVertexLitLights(const ForwardLightsBlock& block, const Matrix4x4f& view, LightPassState& state);
// activeColorSpace 0 is gamma.
void PackLightData(const LightData& light, int activeColorSpace, PackedLightData& out);

// A light's normalised rectangle in pixels of the viewport, rounded to whole pixels.
RectT<int> CalculateLightScissorRect(const Rectf& normalized, const Rectf& viewport, bool perEye);
// Scissors to a light's rectangle (rects: the light's per-eye pair; the first is the mono eye's).
void SetLightScissorRect(const Rectf rects[2], bool perEye, const Rectf& viewport, GfxDevice& device);
void RestoreScissor(bool enable, const RectInt& rect, GfxDevice& device);
