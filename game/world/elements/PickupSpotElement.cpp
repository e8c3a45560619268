#include "game/world/elements/PickupSpotElement.h"
#include "game/framework/utils/GameUtils.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/core/Character.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Object;
using RederEngine::Vector2;

void HomingPickup::PlaySound()
{
    AkSoundEngine::PostEvent(soundEventId, get_gameObject());
}

void HomingPickup::StartHoming(Ref<Character> character)
{
    target = character;
    set_enabled(true);
    springVelocity = {0.0f, 0.0f};
    startTime = RederEngine::Time::get_time();
    PlaySound();
}

void HomingPickup::Update()
{
    if (!Object::OperatorBool(target))
    {
        // A pickup that never started homing switches its update off.
        if (startTime >= 0.0f)
            Object::Destroy(get_gameObject());
        else
            set_enabled(false);
        return;
    }
    const RederEngine::Vector3 front = target->GetFrontPoint();
    const Vector2 position = body->get_position();
    const Vector2 toFront{front.x - position.x, front.y - position.y};
    if (toFront.x * toFront.x + toFront.y * toFront.y < collectRadius * collectRadius &&
        RederEngine::Time::get_time() - startTime > minFlightTime)
    {
        Object::Destroy(get_gameObject());
        return;
    }
    const float dt = RederEngine::Time::get_deltaTime();
    const float stiffness = kSpringFrequency * kSpringFrequency * 40.0f;
    springVelocity.x = springVelocity.x * (1.0f - kSpringDamping) + toFront.x * stiffness * dt;
    springVelocity.y = springVelocity.y * (1.0f - kSpringDamping) + toFront.y * stiffness * dt;
    body->set_position({position.x + springVelocity.x * dt, position.y + springVelocity.y * dt});
}

void PickupSpotElement::StartInSpace(Ref<LevelSpace> level)
{
    space = As<LevelRuntime>(level);
    StartStep();
}

Ref<RederEngine::GameObject> PickupSpotElement::StartStep()
{
    if (createOnStart)
        EnsurePickup();
    return SpawnAtElement(ParentOrOwn(), AssetRegistry::MarkerAsset(), 0.0f);
}

Ref<System::Object> PickupSpotElement::OnInput(int32_t, Ref<System::Object>)
{
    EnsurePickup();
    return nullptr;
}

void PickupSpotElement::EnsurePickup()
{
    if (taken || Object::OperatorBool(pickup))
        return;
    if (space->get_RunState()->collectedSlots->Contains(pickupNumber))
        return;
    Ref<RederEngine::GameObject> made = SpawnAtElement(ParentOrOwn(), AssetRegistry::PickupAsset(), kPickupDepth);
    pickup = made->GetComponent<HomingPickup>();
    pickup->onEnter = System::ActionOf<RederEngine::Collider2D>::Bind(Ref<PickupSpotElement>(this), &PickupSpotElement::OnPickupTouched);
}

void PickupSpotElement::OnPickupTouched(Ref<RederEngine::Collider2D> collider)
{
    if (taken)
        return;
    Ref<Character> character = Character::FromCollider(collider);
    if (!Object::OperatorBool(character) || !space->IsHeroObject(character))
        return;
    if (!space->CollectPickup(this))
        return;
    taken = true;
    pickup->PlaySound();
    pickup->onEnter = nullptr;
}

Ref<RederEngine::Transform> PickupSpotElement::CreatePickupTransform(Ref<RederEngine::Transform> under)
{
    return SpawnAtElement(under, AssetRegistry::PickupAsset(), kPickupDepth)->get_transform();
}

void PickupSpotElement::AlignTransform(Ref<RederEngine::Transform> t)
{
    t->set_position(get_Position());
    t->set_rotation(get_Rotation());
}

Ref<RederEngine::GameObject> PickupSpotElement::SpawnAtElement(Ref<RederEngine::Transform> under, Ref<RederEngine::GameObject> asset, float zOffset)
{
    return GameUtils::SpawnAttached(Ref<PickupSpotElement>(this), under, asset, zOffset);
}

Ref<RederEngine::Transform> PickupSpotElement::ParentOrOwn()
{
    return Object::OperatorBool(parent) ? parent : get_transform()->get_parent();
}

Ref<System::String> PickupSpotElement::get_ClassText()
{
    return Str("pickup spot");
}

REDER_CLASS_BEGIN(HomingPickup, "", "HomingPickup")
    REDER_FIELD(soundEventId);
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_FIELD_ACCESS(springVelocity, kFieldPrivate);
    REDER_FIELD(collectRadius);
    REDER_FIELD(minFlightTime);
    REDER_FIELD_ACCESS(startTime, kFieldPrivate);
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PlaySound);
    REDER_METHOD(StartHoming);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupSpotElement, "", "PickupSpotElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(parent);
    REDER_FIELD(pickupNumber);
    REDER_FIELD_ACCESS(taken, kFieldPrivate);
    REDER_FIELD_ACCESS(pickup, kFieldPrivate);
    REDER_FIELD(createOnStart);
    REDER_FIELD_ACCESS(space, kFieldPrivate);
    REDER_FIELD(z);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(StartStep);
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Pickup);
    REDER_METHOD(EnsurePickup);
    REDER_METHOD(OnPickupTouched);
    REDER_METHOD(CreatePickupTransform);
    REDER_METHOD(AlignTransform);
    REDER_METHOD(SpawnAtElement);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
