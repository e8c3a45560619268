// The particle members of the effect family: a group of particle systems played, stopped, paused,
// coloured and asked together, and the group that also recolours the particles already alive.
#pragma once
#include "api/particles/ParticleSystem.h"
#include "game/framework/pools/EffectPart.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "api/core/Transform.h"

class ParticleEffect : public EffectPart
{
    REDER_CLASS(ParticleEffect, EffectPart);
    // The main system first, then every active system below that no other particle effect owns.
    void Collect();
    void EnsureCollected();
    bool IsLooping() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    // Stopped systems still count while their last particles live.
    bool IsPlaying() override;
    RederEngine::Color GetColor() override;
    void SetColor(RederEngine::Color color) override;
    void SetPlaying(bool playing) { playing ? Play() : Stop(); }
    Ref<System::String> ToString() override;
    static bool IsSelfOrBelow(Ref<RederEngine::Transform> transform, Ref<RederEngine::Transform> root);

    Ref<RederEngine::ParticleSystem> mainSystem;
    Ref<System::Array<RederEngine::ParticleSystem>> systems;
    bool prewarm;
};

class RecolouringParticleEffect final : public ParticleEffect
{
    REDER_CLASS(RecolouringParticleEffect, ParticleEffect);
    struct Statics
    {
        // Grown by doubling from 64, never shrunk; main thread only.
        Ref<System::Array<RederEngine::ParticleSystem::Particle>> scratch;
    };

    void SetColor(RederEngine::Color color) override;
    static int32_t get_ScratchLength();
    void Recolour(Ref<RederEngine::ParticleSystem> system, RederEngine::Color32 colour);
};
