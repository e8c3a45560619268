// Destroys its object once the particle system has finished.
#pragma once
#include "api/particles/ParticleSystem.h"

class ParticleAutoDestroy final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ParticleAutoDestroy, RederEngine::MonoBehaviour);
    void Update();

    Ref<RederEngine::ParticleSystem> system;
};
