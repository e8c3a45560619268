// The pool of short effects: per prefab a stack of inactive instances handed out on Spawn and
// taken back once no part of the effect plays any more. Spawners hold a PoolSlot (pool and entry
// index). Every pool's container hangs under one scene-wide parent; without one the pool still
// works and makes no container.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Color.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStack.h"
#include "game/framework/containers/SlotList.h"
#include "game/framework/pools/EffectPart.h"

class PooledEffect;
class PrefabPool;

class PooledEffect final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PooledEffect, RederEngine::MonoBehaviour);
    static constexpr int32_t kTintFlag = 1;

    void ctor() { tint = {0.5f, 0.5f, 0.5f, 0.5f}; }
    void Play();
    void Stop();
    void Pause();
    void ApplyTint();
    RederEngine::Color get_Tint() const { return tint; }
    void set_Tint(RederEngine::Color value) { tint = value; }
    bool HasFlag(int32_t mask) const { return (effectFlags & mask) != 0; }
    Ref<RederEngine::Transform> get_Transform() { return cachedTransform; }
    bool get_IsPlaying();
    // Whether some part loops is read once, at start-up.
    void Start() { RefreshLooping(); }
    void RefreshLooping();
    void Restart(bool skip);
    void Update();

    Ref<System::Array<EffectPart>> parts;
    Ref<RederEngine::Transform> cachedTransform;
    int32_t poolIndex;
    Ref<EffectReleaseHandler> releaseHandler;
    int32_t effectFlags;
    RederEngine::Color tint;
    int32_t startFrame;
    bool playing;
    bool looping;
};

class PoolEntry final : public System::Object
{
    REDER_CLASS(PoolEntry, System::Object);
    void Prewarm(Ref<RederEngine::Transform> container);
    Ref<PooledEffect> Instantiate();
    void Return(Ref<PooledEffect> effect, Ref<RederEngine::Transform> container);
    Ref<PooledEffect> Take(Ref<RederEngine::Transform> parent);
    Ref<System::String> ToString() override;

    Ref<PooledEffect> prefab;
    int32_t prewarmCount;
    Ref<System::Collections::Generic::Stack<PooledEffect>> freeInstances;
};

class PoolEntryList final : public SlotList<PoolEntry>
{
    REDER_CLASS(PoolEntryList, SlotList<PoolEntry>);
};

class PrefabPool final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PrefabPool, RederEngine::MonoBehaviour);

    void EnsureContainer();
    Ref<PooledEffect> Spawn(int32_t index, Ref<RederEngine::Transform> parent, float x, float y, float z);
    void Despawn(Ref<PooledEffect> effect, bool keep);

    Ref<PoolEntryList> entries;
    Ref<RederEngine::Transform> container;
};
