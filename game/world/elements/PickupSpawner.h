// PickupSpawner puts a pickup at its point: kind 0 a physics pickup, kind 1 a heart that heals the
// touching character by one point. It spawns when the level starts it and again on its inputs;
// those spawns share one rate limit per kind (one per six seconds) and each destroys the previous
// rate-limited pickup of its kind. A taken pickup fires output 0.
#pragma once
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/session/wiring/ObjectOperationsElement.h"
#include "game/world/pieces/SpawnedPickup.h"

class AnimStatePlayer;
class Character;
class LevelRuntime;
class TriggerRelay;

// The last rate-limited spawn of each kind, for the whole game.
class PickupSpawnCache final : public System::Object
{
    REDER_CLASS(PickupSpawnCache, System::Object);
    static constexpr float kNeverSpawned = -100000.0f;
    struct Statics
    {
        Ref<PickupSpawnCache> instance;
    };

    void ctor();
    static Ref<PickupSpawnCache> get_Instance();

    Ref<System::Array<PickupSpawnEntry>> entries;
};

// The touch handler of a spawned heart: heals the touching character, or tells a hero at full
// health that the heart is refused.
class HeartTouch final : public System::Object
{
    REDER_CLASS(HeartTouch, System::Object);
    void OnTrigger(Ref<RederEngine::Collider2D> collider);

    Ref<RederEngine::GameObject> heart;
    Ref<System::ActionOf<RederEngine::GameObject>> taken;
};

// The touch handler of a spawned physics pickup: gives the touching hero its power-up, unless the
// hero has it already.
class PowerUpTouch final : public System::Object
{
    REDER_CLASS(PowerUpTouch, System::Object);
    void OnTrigger(Ref<RederEngine::Collider2D> collider);

    Ref<RederEngine::GameObject> pickup;
    Ref<System::ActionOf<RederEngine::GameObject>> taken;
};

class PickupSpawner final : public PointElement
{
    REDER_CLASS(PickupSpawner, PointElement);
    using TakenHandler = System::ActionOf<RederEngine::GameObject>;
    static constexpr int32_t kPhysicsPickup = 0;
    static constexpr int32_t kHeart = 1;
    static constexpr int32_t kKinds = 2;
    static constexpr float kSecondsBetweenSpawns = 6.0f;
    static constexpr int32_t kPickupLayer = 11;
    static constexpr int32_t kCharacterLayer = 1;
    static constexpr int32_t kBreakState = 2;
    static constexpr int32_t kRefuseState = 3;
    static constexpr float kPickupMass = 0.05f;

    void ctor();
    // The asset registry's prefab of the kind; none for an unknown kind.
    static Ref<RederEngine::GameObject> Prefab(int32_t kind);
    void StartInLevel(Ref<LevelRuntime> level) override { Attach(level); }
    void Attach(Ref<LevelRuntime> level);
    // Without the rate limit, at the element's point under the level.
    void Spawn();
    // The rate-limited spawn; none while the kind's last one is younger than six seconds.
    // An unknown kind or one without a prefab is an error and spawns nothing.
    Ref<RederEngine::Transform> Respawn();
    // 0 respawns; 1 respawns at the local position given; 2 with false destroys the direct spawn.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::Object> get_Extra() { return extra; }
    void set_Extra(Ref<System::Object> value) { extra = value; }
    // The element's output value: whether its direct spawn is still there.
    bool get_OutputValue() { return RederEngine::Object::OperatorBool(spawned); }
    // The editing preview: a heart (whatever the kind) under the parent at the element's point;
    // none without a heart prefab.
    Ref<RederEngine::Transform> CreatePreview(Ref<RederEngine::Transform> parent);
    void PlaceAt(Ref<RederEngine::Transform> target);

    static Ref<RederEngine::Transform> SpawnLimited(int32_t kind, Ref<RederEngine::Transform> parent, bool trigger, Ref<TakenHandler> taken,
                                                    Ref<RederEngine::Rigidbody2D>& pickupBody, float x, float y, float z);
    // One point more for a character below its maximum health.
    static bool Heal(Ref<Character> character);
    // Plays the break state, stops the body and destroys the object after the state's length.
    static void Break(Ref<AnimStatePlayer> player, Ref<LevelRuntime> level);
    void OnTaken(Ref<RederEngine::GameObject> pickup);

    Ref<RederEngine::Transform> spawned;
    Ref<LevelRuntime> runtime;
    bool asTrigger;
    bool spawnOnAttach;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<System::Object> extra;
    int32_t kind;

private:
    static Ref<RederEngine::Transform> SpawnPhysics(Ref<RederEngine::Transform> parent, bool trigger, Ref<TakenHandler> taken,
                                                    Ref<RederEngine::Rigidbody2D>& pickupBody, RederEngine::Vector3 at);
    static Ref<RederEngine::Transform> SpawnHeart(Ref<RederEngine::Transform> parent, bool trigger, Ref<TakenHandler> taken,
                                                  Ref<RederEngine::Rigidbody2D>& pickupBody, RederEngine::Vector3 at);
    static bool CanSpawn(int32_t kind);
    static Ref<RederEngine::GameObject> Place(int32_t kind, Ref<RederEngine::Transform> parent, bool trigger, RederEngine::Vector3 at);
    static Ref<TriggerRelay> RelayOf(Ref<RederEngine::GameObject> pickup);
};
