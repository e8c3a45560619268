#pragma once
#include "api/particles/ParticleSystem.h"

class RadialBurstEmitter final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RadialBurstEmitter, RederEngine::MonoBehaviour);
    static constexpr float kInterval = 0.9f;

    void Start() { BuildBursts(); }
    // Every draw, trigonometry and module read happens here, once.
    void BuildBursts();
    void Update();
    void EmitBursts(Ref<System::Array<RederEngine::ParticleSystem::EmitParams>> bursts);

    Ref<RederEngine::ParticleSystem> system;
    Ref<System::Array<RederEngine::ParticleSystem::EmitParams>> bursts;
    float startAngle;
    float endAngle;
    int32_t count;
    float speedVariation;
    float lifetimeVariation;
    float angleJitter;
    float radius;
    float timer;
};
