#include "game/world/elements/ParticleEffectControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::ParticleSystem;

void ParticleEffectControl::Play()
{
    particles->Play(true);
}

void ParticleEffectControl::Stop()
{
    particles->Stop(true, RederEngine::ParticleSystemStopBehavior::kStopEmitting);
}

RederEngine::Color ParticleEffectControl::GetColor()
{
    return particles->GetMainModule().get_startColor().get_color();
}

void ParticleEffectControl::SetColor(RederEngine::Color colour)
{
    ParticleSystem::MainModule main = particles->GetMainModule();
    main.set_startColor(ParticleSystem::MinMaxGradient(colour));
}

REDER_CLASS_BEGIN(ParticleEffectControl, "", "ParticleEffectControl")
    REDER_FIELD(particles);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
REDER_CLASS_END()
