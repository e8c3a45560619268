#pragma once
#include "api/core/math/Color.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "game/framework/pools/EffectPart.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/world/elements/PlacedPointElements.h"

class AnimStatePlayer;
class TriggerPairRelay;

// Holds at most one current instance: a spawn while it is active replays it. Inputs: 0 spawn at
// the point, 1 stop, 2 pause, 3 spawn at a local position, 4 tint, 5 release.
class PoolSpawnElement final : public AttachedElement
{
    REDER_CLASS(PoolSpawnElement, AttachedElement);
    void ctor()
    {
        AttachedElement::ctor();
        tint = {0.5f, 0.5f, 0.5f, 0.5f};
        scale = 1.0f;
    }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    Ref<PrefabPool> get_Pool() { return pool; }
    void set_Pool(Ref<PrefabPool> value) { pool = value; }
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void SpawnAt(RederEngine::Vector3 local);
    // The instance's pool (or input 5) let it go: the element forgets it.
    void OnInstanceReleased(Ref<PooledEffect> effect, bool keep);
    void OnDisable();
    // The editor's attached preview: the element's place at the pooled prefab's scale.
    void PlacePreview(Ref<RederEngine::Transform> preview);
    Ref<System::String> get_ClassText() override;

    int32_t prefabIndex;
    bool spawnOnStart;
    RederEngine::Color tint;
    Ref<RederEngine::Transform> parent;
    Ref<PooledEffect> instance;
    float z;
    Ref<PrefabPool> pool;
    float scale;
    Ref<EffectReleaseHandler> previousRelease;

private:
    bool InstanceActive();
};

// Spawns from its pool slot at a random offset within `range` of its point every `interval`.
class RandomSpawnElement final : public PointElement
{
    REDER_CLASS(RandomSpawnElement, PointElement);
    void ctor()
    {
        range = {2.5f, 2.5f, 0.5f};
        interval = 0.5f;
    }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    void Start();
    void OnEnable();
    void Update();
    Ref<PooledEffect> SpawnOnce();
    Ref<System::String> get_ClassText() override;

    Ref<PoolSlot> slot;
    RederEngine::Vector3 range;
    float interval;
    float lastSpawnTime;
    float z;
};

// One copy of its prefab at level start, under its target or the level.
class PrefabInstanceElement final : public AttachedElement
{
    REDER_CLASS(PrefabInstanceElement, AttachedElement);
    void ctor()
    {
        AttachedElement::ctor();
        scale = 1.0f;
    }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<RederEngine::Transform> InstantiateUnder(Ref<RederEngine::Transform> under);
    // The editor's attached preview; without a prefab there is nothing to show and it is detached.
    void PlacePreview(Ref<RederEngine::Transform> preview);
    Ref<System::String> get_ClassText() override;

    float scale;
    float z;
    Ref<RederEngine::Transform> prefab;
};
