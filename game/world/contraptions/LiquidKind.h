// A kind of liquid and the points of its surface.
#pragma once
#include "api/core/Renderer.h"
#include "api/particles/ParticleSystem.h"

class SurfacePoint final : public System::Object
{
    REDER_CLASS(SurfacePoint, System::Object);
    Ref<RederEngine::Transform> bone;
    float h;
    float v;
    float a;
};

class LiquidKind final : public System::Object
{
    REDER_CLASS(LiquidKind, System::Object);
    void ctor();

    float textureLength;
    float segment;
    float exciteScale;
    float velocityScale;
    int32_t renderQueue;
    Ref<RederEngine::ParticleSystem> splashAPrefab;
    Ref<RederEngine::ParticleSystem> splashBPrefab;
    Ref<RederEngine::Material> material;
    float damping;
    float spread;
    float vTiling;
    float noise;
};
