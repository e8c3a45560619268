// The parts a pooled effect plays together, and the event that hands a finished effect back.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"

class PooledEffect;

// One thing an effect plays: a particle system, an animation, a freeze zone.
class EffectPart : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EffectPart, RederEngine::MonoBehaviour);
    virtual bool IsLooping() { return false; }
    virtual void Play() {}
    virtual void Stop() {}
    virtual void Pause() {}
    virtual bool IsPlaying() { return false; }
    virtual RederEngine::Color GetColor() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    virtual void SetColor(RederEngine::Color color) { (void)color; }
};

class EffectReleaseHandler final : public DelegateOf<EffectReleaseHandler, void(Ref<PooledEffect>, bool)>
{
    REDER_CLASS(EffectReleaseHandler, System::MulticastDelegate);
};
