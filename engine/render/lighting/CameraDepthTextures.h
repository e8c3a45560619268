// Which depth textures a camera renders before its main pass, the global properties and names
// they get, the omnidirectional-stereo world shader lookup and the camera's default target format.
#pragma once
#include <cstdint>

enum DepthTextureModeBits : uint32_t
{
    kDepthTextureModeDepth = 1u << 0,
    kDepthTextureModeDepthNormals = 1u << 1,
};

inline constexpr uint32_t kRenderStateDepthTextureRead = 0x400000u;

struct DepthTextureQuery
{
    bool orthographic = false;
    bool softParticles = false;
    int32_t renderingPath = 1;
    uint32_t depthTextureMode = 0;
    // The device reads depth in deferred rendering without a depth texture.
    bool deferredReadsDepth = true;
    // Screen-space shadows: no replacement shader in the way, cascades on in the tier, the
    // built-in screen-space shadow shader enabled, shadows culled and enabled for the camera.
    bool replacementAllowsShadows = true;
    bool cascadedShadowMaps = false;
    bool screenSpaceShadowShader = false;
    bool cullShadows = false;
    bool shadowsEnabled = false;
    bool depthFormatRenderable = true;
    bool validToRender = true;
    // The graphics settings' depth-normals shader is enabled and resolves.
    bool depthNormalsShader = true;
};

struct DepthTextureDecision
{
    bool depth = false;
    bool depthNormals = false;
    // Bit 0x400000 of the render state: soft particles or deferred read the depth texture.
    bool depthTextureRead = false;
};

DepthTextureDecision DecideDepthTextures(const DepthTextureQuery& query);

// Built-in camera texture kinds for GetBuiltinTexture.
enum BuiltinCameraTexture : int32_t
{
    kBuiltinCameraTarget = 2,
    kBuiltinCameraDepth = 3,
    kBuiltinCameraDepthNormals = 4,
};

// Finds "Hidden/Internal-ODSWorldTexture" through find on first use (searched); when missing,
// logs "Unable to find ODSWorldTexture shader" against the camera and falls back to "Diffuse".
// The answer is kept in cached, so the error comes once per camera even when "Diffuse" is
// missing too.
template<class Shader, class Find>
Shader* FindODSWorldShader(Shader*& cached, bool& searched, int32_t cameraInstanceID, Find find);
void ReportMissingODSWorldShader(int32_t cameraInstanceID);

template<class Shader, class Find>
Shader* FindODSWorldShader(Shader*& cached, bool& searched, int32_t cameraInstanceID, Find find)
{
    if (searched)
        return cached;
    searched = true;
    cached = find("Hidden/Internal-ODSWorldTexture");
    if (cached == nullptr)
    {
        ReportMissingODSWorldShader(cameraInstanceID);
        cached = find("Diffuse");
    }
    return cached;
}

struct TargetFormatQuery
{
    bool tierAllowsHDR = true;
    int32_t hdrMode = 1;
    bool gles2 = false;
    // Graphics formats 48 (16-bit float), 74 (11/11/10 float) and 75 (10-bit) renderable.
    bool renderable48 = true;
    bool renderable74 = false;
    bool renderable75 = false;
    bool hasVRDevice = false;
    // The VR device's eye texture format; -1 when it has none.
    int32_t vrEyeTextureFormat = -1;
};

// The render-texture format of the camera's intermediate targets.
int32_t GetDefaultTargetFormat(const TargetFormatQuery& query, bool wantHDR, int msaaSamples, bool noTenBit);
