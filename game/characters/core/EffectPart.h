#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/containers/SlotList.h"

class PooledEffect;
class PrefabPool;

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
