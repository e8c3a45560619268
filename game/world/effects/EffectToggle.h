// EffectToggle: plays its particles and legacy animation while enabled, and stops and clears them
// when disabled. Either part may be missing.
#pragma once
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "api/particles/ParticleSystem.h"

class EffectToggle final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EffectToggle, RederEngine::MonoBehaviour);
    void OnEnable();
    void OnDisable();

    Ref<RederEngine::Animation> animation;
    Ref<RederEngine::ParticleSystem> particles;
};
