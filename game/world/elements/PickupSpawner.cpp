#include "game/world/elements/PickupSpawner.h"
#include "game/world/pieces/SpawnedPickup.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/context/AssetRegistry.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/hero/Hero.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/characters/body/HealthMeter.h"
#include "game/world/relays/TriggerRelay.h"
#include "game/session/interfaces/HudEvents.h"

using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

void PickupSpawnCache::ctor()
{
    entries = System::Array<PickupSpawnEntry>::New(PickupSpawner::kKinds);
    for (int32_t i = 0; i < PickupSpawner::kKinds; ++i)
    {
        (*entries)[i] = New<PickupSpawnEntry>();
        (*entries)[i]->time = kNeverSpawned;
    }
}

Ref<PickupSpawnCache> PickupSpawnCache::get_Instance()
{
    Ref<PickupSpawnCache>& instance = StaticsOf<PickupSpawnCache>().instance;
    if (instance.Get() == nullptr)
        instance = New<PickupSpawnCache>();
    return instance;
}

void HeartTouch::OnTrigger(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> touching = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(touching) || touching->get_gameObject()->get_layer() != PickupSpawner::kCharacterLayer)
        return;
    Ref<Character> character = Character::FromCollider(collider);
    if (!RederEngine::Object::OperatorBool(character))
        return;
    if (PickupSpawner::Heal(character))
    {
        taken->Invoke(heart);
        return;
    }
    if (!RederEngine::Object::OperatorBool(Hero::FromCollider(collider)))
        return;
    if (Ref<AnimStatePlayer> player = heart->GetComponent<AnimStatePlayer>(); RederEngine::Object::OperatorBool(player))
        player->Play(PickupSpawner::kRefuseState);
    HudEvents::Pulse();
}

void PowerUpTouch::OnTrigger(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> touching = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(touching) || touching->get_gameObject()->get_layer() != PickupSpawner::kCharacterLayer)
        return;
    Ref<Hero> hero = Hero::FromCollider(collider);
    if (RederEngine::Object::OperatorBool(hero) && hero->ActivateProtection() && taken)
        taken->Invoke(pickup);
}

void PickupSpawner::ctor()
{
    asTrigger = true;
    spawnOnAttach = true;
}

Ref<GameObject> PickupSpawner::Prefab(int32_t pickupKind)
{
    if (pickupKind == kPhysicsPickup)
        return AssetRegistry::GetAs<GameObject>(AssetRegistry::kPhysicsPickupSlot);
    if (pickupKind == kHeart)
        return AssetRegistry::GetAs<GameObject>(AssetRegistry::kHeartSlot);
    return nullptr;
}

void PickupSpawner::Attach(Ref<LevelRuntime> level)
{
    runtime = level;
    if (spawnOnAttach)
        Spawn();
}

void PickupSpawner::Spawn()
{
    if (!CanSpawn(kind))
        return;
    const Vector3 at = get_LocalPoint();
    Ref<TakenHandler> taken = TakenHandler::Bind(Ref<PickupSpawner>(this), &PickupSpawner::OnTaken);
    spawned = kind == kPhysicsPickup ? SpawnPhysics(runtime->get_Root(), asTrigger, taken, body, at)
                                     : SpawnHeart(runtime->get_Root(), asTrigger, taken, body, at);
}

Ref<Transform> PickupSpawner::Respawn()
{
    Ref<RederEngine::Rigidbody2D> ignored;
    Ref<TakenHandler> taken = TakenHandler::Bind(Ref<PickupSpawner>(this), &PickupSpawner::OnTaken);
    return SpawnLimited(kind, runtime->get_Root(), asTrigger, taken, ignored, pointX, pointY, get_Z());
}

Ref<System::Object> PickupSpawner::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
        case 0:
            Respawn();
            break;
        case 1:
            if (Ref<Transform> placed = Respawn(); RederEngine::Object::OperatorBool(placed))
                placed->set_localPosition(Unbox<Vector3>(value));
            break;
        case 2:
            if (!Unbox<bool>(value) && RederEngine::Object::OperatorBool(spawned))
                GameUtils::DestroyObject(spawned->get_gameObject());
            break;
        default:
            break;
    }
    return nullptr;
}

Ref<Transform> PickupSpawner::CreatePreview(Ref<Transform> parent)
{
    if (!CanSpawn(kHeart))
        return nullptr;
    Ref<GameObject> heart = Cast<GameObject>(RederEngine::Object::Instantiate(Prefab(kHeart), parent, false));
    PlaceAt(heart->get_transform());
    return heart->get_transform();
}

void PickupSpawner::PlaceAt(Ref<Transform> target) { target->set_position(GetWorldPoint(nullptr)); }

Ref<Transform> PickupSpawner::SpawnLimited(int32_t pickupKind, Ref<Transform> parent, bool trigger, Ref<TakenHandler> taken,
                                           Ref<RederEngine::Rigidbody2D>& pickupBody, float x, float y, float z)
{
    pickupBody = nullptr;
    if (!CanSpawn(pickupKind))
        return nullptr;
    Ref<PickupSpawnEntry> entry = (*PickupSpawnCache::get_Instance()->entries)[pickupKind];
    const float now = RederEngine::Time::get_time();
    if (now < entry->time + kSecondsBetweenSpawns)
        return nullptr;
    Ref<Transform> made = pickupKind == kPhysicsPickup ? SpawnPhysics(parent, trigger, taken, pickupBody, {x, y, z})
                                                       : SpawnHeart(parent, trigger, taken, pickupBody, {x, y, z});
    if (RederEngine::Object::OperatorBool(entry->last))
        GameUtils::DestroyObject(entry->last);
    entry->last = made->get_gameObject();
    entry->time = now;
    return made;
}

bool PickupSpawner::CanSpawn(int32_t pickupKind)
{
    if (RederEngine::Object::OperatorBool(Prefab(pickupKind)))
        return true;
    RederEngine::Debug::LogError(Str(("PickupSpawner: no pickup prefab of kind " + std::to_string(pickupKind)).c_str()));
    return false;
}

Ref<GameObject> PickupSpawner::Place(int32_t pickupKind, Ref<Transform> parent, bool trigger, Vector3 at)
{
    Ref<GameObject> pickup = Cast<GameObject>(RederEngine::Object::Instantiate(Prefab(pickupKind), parent, false));
    pickup->get_transform()->set_localPosition(at);
    pickup->set_layer(kPickupLayer);
    Ref<SpawnedPickup> marker = pickup->GetComponent<SpawnedPickup>();
    if (!RederEngine::Object::OperatorBool(marker))
        marker = pickup->AddComponent<SpawnedPickup>();
    marker->destroy = SpawnedPickup::get_SharedDestroy();
    if (Ref<RederEngine::Collider2D> collider = pickup->GetComponent<RederEngine::Collider2D>(); RederEngine::Object::OperatorBool(collider))
        collider->set_isTrigger(trigger);
    return pickup;
}

Ref<TriggerRelay> PickupSpawner::RelayOf(Ref<GameObject> pickup)
{
    Ref<TriggerRelay> relay = pickup->GetComponent<TriggerRelay>();
    if (!RederEngine::Object::OperatorBool(relay))
        relay = pickup->AddComponent<TriggerRelay>();
    return relay;
}

Ref<Transform> PickupSpawner::SpawnPhysics(Ref<Transform> parent, bool trigger, Ref<TakenHandler> taken, Ref<RederEngine::Rigidbody2D>& pickupBody,
                                           Vector3 at)
{
    Ref<GameObject> pickup = Place(kPhysicsPickup, parent, trigger, at);
    pickupBody = pickup->GetComponent<RederEngine::Rigidbody2D>();
    if (!RederEngine::Object::OperatorBool(pickupBody))
        pickupBody = pickup->AddComponent<RederEngine::Rigidbody2D>();
    pickupBody->set_mass(kPickupMass);
    pickupBody->set_bodyType(trigger ? RederEngine::RigidbodyType2D::Kinematic : RederEngine::RigidbodyType2D::Dynamic);
    pickupBody->set_freezeRotation(true);
    pickupBody->set_interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
    Ref<PowerUpTouch> touch = New<PowerUpTouch>();
    touch->pickup = pickup;
    touch->taken = taken;
    RelayOf(pickup)->onTrigger = System::ActionOf<RederEngine::Collider2D>::Bind(touch, &PowerUpTouch::OnTrigger);
    return pickup->get_transform();
}

Ref<Transform> PickupSpawner::SpawnHeart(Ref<Transform> parent, bool trigger, Ref<TakenHandler> taken, Ref<RederEngine::Rigidbody2D>& pickupBody,
                                         Vector3 at)
{
    Ref<GameObject> heart = Place(kHeart, parent, trigger, at);
    pickupBody = heart->GetComponent<RederEngine::Rigidbody2D>();
    if (RederEngine::Object::OperatorBool(pickupBody))
        pickupBody->set_bodyType(trigger ? RederEngine::RigidbodyType2D::Kinematic : RederEngine::RigidbodyType2D::Dynamic);
    Ref<HeartTouch> touch = New<HeartTouch>();
    touch->heart = heart;
    touch->taken = taken;
    RelayOf(heart)->onTrigger = System::ActionOf<RederEngine::Collider2D>::Bind(touch, &HeartTouch::OnTrigger);
    return heart->get_transform();
}

bool PickupSpawner::Heal(Ref<Character> character)
{
    Ref<HealthMeter> health = character->health;
    if (health->get_value() >= health->get_max())
        return false;
    health->set_value(health->get_value() + 1.0f);
    return true;
}

void PickupSpawner::Break(Ref<AnimStatePlayer> player, Ref<LevelRuntime> level)
{
    player->Play(kBreakState);
    Ref<GameObject> pickup = player->get_gameObject();
    if (Ref<RederEngine::Rigidbody2D> pickupBody = pickup->GetComponent<RederEngine::Rigidbody2D>(); RederEngine::Object::OperatorBool(pickupBody))
        pickupBody->set_simulated(false);
    Ref<PickupRewardRemover> remover = New<PickupRewardRemover>();
    remover->reward = pickup;
    level->AddFrameTimer(nullptr, System::Action::Bind(remover, &PickupRewardRemover::Remove), player->GetStateLength(kBreakState));
}

void PickupSpawner::OnTaken(Ref<GameObject> pickup)
{
    if (kind == kPhysicsPickup)
        SpawnedPickup::DestroyPickup(pickup);
    else
        Break(pickup->GetComponent<AnimStatePlayer>(), runtime);
    FireOutputAt(0, Box(true));
}

REDER_CLASS_BEGIN(PickupSpawnCache, "", "PickupSpawnCache")
    REDER_CONSTRUCTOR(void());
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(entries);
    REDER_METHOD(get_Instance);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HeartTouch, "", "HeartTouch")
    REDER_FIELD(heart);
    REDER_FIELD(taken);
    REDER_METHOD(OnTrigger);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PowerUpTouch, "", "PowerUpTouch")
    REDER_FIELD(pickup);
    REDER_FIELD(taken);
    REDER_METHOD(OnTrigger);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupSpawner, "", "PickupSpawner")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD_ACCESS(spawned, kFieldPrivate);
    REDER_FIELD_ACCESS(runtime, kFieldPrivate);
    REDER_FIELD(asTrigger);
    REDER_FIELD(spawnOnAttach);
    REDER_FIELD_ACCESS(body, kFieldPrivate);
    REDER_FIELD(extra);
    REDER_FIELD(kind);
    REDER_METHOD(Prefab);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Attach);
    REDER_METHOD(Spawn);
    REDER_METHOD(Respawn);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
    REDER_METHOD(get_OutputValue);
    REDER_METHOD(CreatePreview);
    REDER_METHOD(PlaceAt);
    REDER_METHOD(SpawnLimited).Out(4);
    REDER_METHOD(Heal);
    REDER_METHOD(Break);
    REDER_METHOD(OnTaken);
REDER_CLASS_END()
