// Per camera: the shadow map the forward render loop rendered for a light, with the constants used
// with it, so that a later pass of the same camera reuses them.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"

class RenderTexture;

struct CachedShadowMap
{
    RenderTexture* shadowMap = nullptr;   // from the render-texture pool
    Matrix4x4f worldToShadow[4];
    Vector4f shadowFadeCenterAndType;
    int32_t cascadeCount = 0;
    Vector4f splitSpheres[4];
    float splitDistance = 0.0f;
    float splitDistances[5] = {};
    // The map was resolved into a screen-space mask, which shadowMap now holds.
    bool screenSpace = false;
    // "_LightShadowData" of the light for this camera.
    Vector4f lightShadowData;
};

class ShadowMapCache
{
public:
    ShadowMapCache() = default;
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;

    // Every texture goes back to the pool once, then the cache is empty.
    void Clear();
    // Null when the light has no entry.
    const CachedShadowMap* Find(int32_t lightInstanceID) const;
    // An existing entry is kept: the first shadow map rendered for a light is the one in use.
    void Insert(int32_t lightInstanceID, const CachedShadowMap& entry);
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::map<int32_t, CachedShadowMap> m_Entries;
};
