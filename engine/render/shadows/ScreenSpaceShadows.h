// Resolving a directional light's cascaded shadow map once per camera into a screen-sized mask:
// the keywords around the resolve, the pass the built-in shader draws with and the camera-space
// rays to the far-plane corners that its full-screen quad carries.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

class ShaderLabShader;
struct ShaderKeywordSet;

// Shader capability bit that lets the resolve filter soft shadows.
constexpr uint32_t kShaderCapSoftScreenSpaceShadows = 1u << 7;

struct ScreenSpaceShadowQuery
{
    // 0 none, 1 hard, 2 soft.
    int shadowType = 1;
    // 0 close fit, 1 stable fit.
    int shadowProjection = 1;
    bool buildHasShadows = true;
    bool buildHasSoftShadows = true;
    float shadowDistance = 150.0f;
    // The device rules out soft shadows.
    bool capsNoSoftShadows = false;
    // The quality level's "shadows" setting.
    int qualityShadows = 2;
    uint32_t shaderCaps = kShaderCapSoftScreenSpaceShadows;
    bool implicitProjection = true;
    Matrix4x4f projection = Matrix4x4f::identity;
};

bool IsSoftScreenSpaceShadow(const ScreenSpaceShadowQuery& query);
// A custom projection that is not affine (an oblique one) makes the shader rebuild positions
// with the inverse projection per pixel.
bool NeedsInverseProjectionInShader(const ScreenSpaceShadowQuery& query);
// The pass of the active subshader whose "ShadowmapFilter" tag matches, by the query; 0 when
// none matches or no lookup applies (hard shadows with the implicit projection).
int ChooseScreenSpaceShadowPass(const ShaderLabShader* shader, const ScreenSpaceShadowQuery& query);
// The index of the active subshader's first pass whose tag has the value, or -1.
int FindPassWithTagValue(const ShaderLabShader* shader, const char* tag, const char* value);

// Before the resolve: only "SHADOWS_DEPTH" (plus "SHADOWS_SPLIT_SPHERES" for stable fit).
void SetScreenSpaceShadowKeywordsBeforeResolve(ShaderKeywordSet& keywords, int shadowType, int shadowProjection);
// After it: lit shaders read the mask through "SHADOWS_SCREEN", soft ones with "SHADOWS_SOFT".
void SetScreenSpaceShadowKeywordsAfterResolve(ShaderKeywordSet& keywords, int shadowType, int shadowProjection);

// Rays from the eye to the far-plane corners, bottom-left, bottom-right, top-right, top-left,
// with z forward.
struct ScreenSpaceShadowRays
{
    Vector3f corners[4];
};
// A mono camera: the world points of its viewport corners at the far distance, taken through
// the world-to-camera matrix and flipped to z forward.
ScreenSpaceShadowRays CalculateScreenSpaceShadowRays(const Vector3f worldCorners[4], const Matrix4x4f& worldToCamera);
// A stereo eye with the implicit projection: from the field of view (degrees), aspect and far.
ScreenSpaceShadowRays CalculateScreenSpaceShadowRays(float fovDegrees, float aspect, float farDistance);
// A stereo eye with its own projection: clip corners at depth 0.95 unprojected, scaled to far.
ScreenSpaceShadowRays CalculateScreenSpaceShadowRaysFromProjection(const Matrix4x4f& eyeProjection, float farDistance);

// Logs once that the built-in resolve shader is missing.
void ReportScreenSpaceShadowsDisabled();

class Material;
class RenderTexture;
struct ShaderPassContext;

// What one mono resolve needs; the caller resolves the material from the graphics settings'
// built-in "m_ScreenSpaceShadows" shader (null when there is none).
struct ScreenSpaceShadowResolve
{
    Material* material = nullptr;
    RenderTexture* shadowMap = nullptr;
    ScreenSpaceShadowQuery query;
    ScreenSpaceShadowRays rays;
    // Pool request flags of the mask (64 when the camera's target asks for it).
    uint32_t requestFlags = 0;
    // The camera's omni-directional stereo world positions, read under "STEREO_CUBEMAP_RENDER_ON".
    RenderTexture* odsWorldTexture = nullptr;
};

// Draws the mask into a pooled "Screenspace ShadowMap" texture cleared to (1, 0, 1, 0) and
// returns it (the caller releases it); the shadow map goes back to the pool. Without a material
// or a pool texture nothing is drawn, the keywords stay as they were and null is returned.
RenderTexture* RenderScreenSpaceShadows(const ScreenSpaceShadowResolve& resolve, ShaderPassContext& context);

// The resolve material, made from the graphics settings' "m_ScreenSpaceShadows" shader on first
// use and re-targeted when that shader changes; null when the setting has no usable shader.
Material* GetScreenSpaceShadowMaterial();
// Shutdown: destroys the material.
void CleanupScreenSpaceShadowMaterial();
