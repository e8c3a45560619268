// Two small particle helpers: a fan of particles prepared once and emitted again every 0.9 s, and
// the component that removes its object once its system has stopped playing.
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

class ParticleAutoDestroy final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParticleAutoDestroy, RederEngine::MonoBehaviour);
    void Update();

    Ref<RederEngine::ParticleSystem> system;
};
