// What the render modules do with the graphics settings' references: the material of a built-in
// feature's shader, the default sprite material, and the shader defines of the running device.
#pragma once
#include <cstdint>
#include "engine/objects/Object.h"

class GraphicsSettings;
class Material;

// Hidden, not saved, never unloaded: materials the engine makes for itself.
inline constexpr uint32_t kHideAndDontSaveFlags = 61;
struct BuiltinShaderSettings;

// Makes or re-targets the cached material for the feature's shader. A shader whose active
// subshader has fewer passes than the feature needs is refused with an error and the cache is
// left as it was; no shader does nothing.
void UpdateBuiltinShaderMaterial(const BuiltinShaderSettings& settings, Material*& cache, int minimumPassCount);
// The hidden material of the feature's shader, kept by instance ID in cache; null while the shader
// is missing or refused (an older material on another shader is not this setting's).
Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& settings, InstanceID& cache, int minimumPassCount);
// Kind 0: the render pipeline's 2D material when it offers one, else the settings' own; other
// kinds 0.
InstanceID GetDefaultSpriteMaterial(int kind);
// Picks the defines of the device's shader platform; returns the platform.
uint32_t InitializeShaderDefinesForCurrentPlatform();

// Local IDs of the built-in screen-space-shadow and depth-normals shaders in "reder default resources".
inline constexpr int64_t kScreenSpaceShadowsShaderLocalID = 120;
inline constexpr int64_t kDepthNormalsShaderLocalID = 121;
// The deferred reflections and light pre-pass lighting shaders.
inline constexpr int64_t kDeferredReflectionsShaderLocalID = 140;
inline constexpr int64_t kLegacyDeferredShaderLocalID = 141;
// The halo and motion-vector shaders, the defaults of "m_LightHalo" and "m_MotionVectors".
inline constexpr int64_t kLightHaloShaderLocalID = 158;
inline constexpr int64_t kMotionVectorsShaderLocalID = 159;
// Local ID of the built-in deferred shading shader ("m_Deferred").
inline constexpr int64_t kDeferredShadingShaderLocalID = 122;
// Points the built-in shader settings above that name no shader at those built-in
// shaders, when the default resources hold them; a shader the project chose stays.
void UseDefaultBuiltinShaders(GraphicsSettings& settings);
