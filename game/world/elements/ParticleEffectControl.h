// A held visual that is a particle system: play and stop take the child systems along, and a
// stop lets the live particles finish; the tint is the system's start colour.
#pragma once
#include "api/particles/ParticleSystem.h"
#include "game/world/elements/VisualHolderBase.h"

class ParticleEffectControl final : public VisualHolderBase
{
    REDER_CLASS(ParticleEffectControl, VisualHolderBase);
    void Play() override;
    void Stop() override;
    RederEngine::Color GetColor() override;
    void SetColor(RederEngine::Color colour) override;

    Ref<RederEngine::ParticleSystem> particles;
};
