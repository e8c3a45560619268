#include "game/world/effects/EffectToggle.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void EffectToggle::OnEnable()
{
    if (RederEngine::Object::OperatorBool(particles))
        particles->Play(true);
    if (RederEngine::Object::OperatorBool(animation))
        animation->Play();
}

void EffectToggle::OnDisable()
{
    if (RederEngine::Object::OperatorBool(particles))
    {
        particles->Stop(true, RederEngine::ParticleSystemStopBehavior::kStopEmittingAndClear);
        particles->Clear(true);
    }
    if (RederEngine::Object::OperatorBool(animation))
        animation->Stop();
}

REDER_CLASS_BEGIN(EffectToggle, "", "EffectToggle")
    REDER_FIELD(animation);
    REDER_FIELD(particles);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()
