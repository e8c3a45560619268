#include "game/world/elements/FollowerElement.h"

#include "game/characters/core/AnimStatePlayer.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/core/Character.h"
#include "game/framework/utils/GameUtils.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/characters/body/HealthMeter.h"
#include "game/world/actions/ArcMoveAction.h"
#include "game/session/context/AssetRegistry.h"

using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

void FollowerCompanion::ctor()
{
    maxOffset = {1.5f, 2.0f};
    stiffness = 0.05f;
}

bool FollowerCompanion::IsFollowing()
{
    return RederEngine::Object::OperatorBool(followed);
}

void FollowerCompanion::Follow(Ref<Character> character)
{
    followed = character;
    set_enabled(true);
    target.x = character->get_Model()->get_position().x;
    velocity = {0.0f, 0.0f};
    AkSoundEngine::PostEvent(startSound, get_gameObject());
}

void FollowerCompanion::StopFollowing()
{
    followed = nullptr;
    AkSoundEngine::PostEvent(stopSound, get_gameObject());
}

void FollowerCompanion::Vanish()
{
    AkSoundEngine::PostEvent(vanishSound, get_gameObject());
    get_gameObject()->SetActive(false);
    followed = nullptr;
}

void FollowerCompanion::Update()
{
    if (!IsFollowing())
    {
        set_enabled(false);
        return;
    }
    const float dt = RederEngine::Time::get_deltaTime();
    const Vector3 p = followed->get_Model()->get_position();
    target.y = p.y + maxOffset.y;
    // It moves sideways only once the character is more than maxOffset.x away.
    target.x = std::clamp(target.x, p.x - maxOffset.x, p.x + maxOffset.x);
    const Vector3 at = body->get_position();
    const float pull = 40.0f * stiffness * stiffness * dt;
    velocity.x = velocity.x * (1.0f - kDamping) + (target.x - at.x) * pull;
    velocity.y = velocity.y * (1.0f - kDamping) + (target.y - at.y) * pull;
    body->set_position({at.x + velocity.x * dt, at.y + velocity.y * dt, 0.0f});
}

void FollowerElement::StartInLevel(Ref<LevelRuntime> runtime)
{
    levelRuntime = runtime;
    // A goal stands on the level root; a companion moves with the level's content.
    created = Create(mode == kGoal ? runtime->get_Root() : runtime->get_ContentRoot());
    if (Ref<TriggerRelay> relay = As<TriggerRelay>(created); RederEngine::Object::OperatorBool(relay))
        relay->onTrigger = System::ActionOf<RederEngine::Collider2D>::Bind(Ref<FollowerElement>(this), &FollowerElement::Contact);
}

Ref<RederEngine::Component> FollowerElement::Create(Ref<Transform> parent)
{
    companion = nullptr;
    Ref<Transform> placed;
    Ref<RederEngine::Component> made;
    if (mode != kSource)
    {
        goalVisual = AssetRegistry::SpawnGoalVisual();
        if (!RederEngine::Object::OperatorBool(goalVisual))
            return nullptr;
        placed = goalVisual->get_transform();
        made = goalVisual->GetComponent<TriggerRelay>();
        made->get_gameObject()->set_layer(kGoalLayer);
    }
    else
    {
        companion = AssetRegistry::SpawnCompanion();
        if (!RederEngine::Object::OperatorBool(companion))
            return nullptr;
        placed = companion->body;
        companion->get_gameObject()->set_layer(kCompanionLayer);
        companion->owner = this;
        made = companion;
    }
    placed->SetParent(parent, true);
    placed->set_localPosition({pointX, pointY, 0.0f});
    return made;
}

Ref<Transform> FollowerElement::CreateTransform(Ref<Transform> parent)
{
    Ref<RederEngine::Component> made = Create(parent);
    return RederEngine::Object::OperatorBool(made) ? made->get_transform() : nullptr;
}

void FollowerElement::ApplyTo(Ref<Transform> transform)
{
    if ((mode == kGoal) == RederEngine::Object::OperatorBool(goalVisual))
        transform->set_position(GetWorldPoint(nullptr));
    else
        GameUtils::DestroyObject(transform->get_gameObject());
}

Ref<System::Object> FollowerElement::GetState()
{
    return Box(finished);
}

void FollowerElement::SetState(Ref<System::Object> value)
{
    const bool on = Unbox<bool>(value);
    if (RederEngine::Object::OperatorBool(companion) && on)
        Finish();
    else if (!RederEngine::Object::OperatorBool(companion) && on)
        Reach(false);
}

Ref<HealthChangedHandler> FollowerElement::HealthHandler()
{
    return HealthChangedHandler::Bind(Ref<FollowerElement>(this), &FollowerElement::OnHealthChanged);
}

void FollowerElement::Contact(Ref<RederEngine::Collider2D> collider)
{
    if (finished)
        return;
    if (mode == kGoal)
    {
        if (collider->get_gameObject()->get_layer() != kCompanionLayer)
            return;
        Ref<FollowerCompanion> arrived = collider->GetComponent<FollowerCompanion>();
        if (!RederEngine::Object::OperatorBool(arrived))
            return;
        // The goal's own flag decides: a source finished before still counts this delivery.
        arrived->owner->Finish();
        Reach(true);
        levelRuntime->CountDelivery(this, arrived->GetComponent<Character>());
        return;
    }
    if (mode != kSource || !RederEngine::Object::OperatorBool(companion) || companion->IsFollowing() || returning)
        return;
    Ref<Character> character = Character::FromCollider(collider);
    if (!RederEngine::Object::OperatorBool(character))
        return;
    companion->Follow(character);
    character->health->add_Changed(HealthHandler());
}

void FollowerElement::Unsubscribe()
{
    if (companion->IsFollowing())
        companion->followed->health->remove_Changed(HealthHandler());
}

void FollowerElement::Finish()
{
    finished = true;
    Unsubscribe();
    companion->Vanish();
}

void FollowerElement::Reach(bool live)
{
    goalVisual->Play(2);
    if (live)
        goalVisual->PlayStateVariant(1);
    finished = true;
    Ref<RederEngine::Collider2D> collider = created->GetComponent<RederEngine::Collider2D>();
    if (RederEngine::Object::OperatorBool(collider))
        collider->set_enabled(false);
}

void FollowerElement::OnHealthChanged(Ref<HealthMeter> meter, float previous)
{
    // Only a loss sends the companion back.
    if (finished || !companion->IsFollowing() || !(previous > meter->get_value()))
        return;
    const Vector3 at = companion->body->get_position();
    const Vector2 d{at.x - pointX, at.y - pointY};
    Unsubscribe();
    companion->StopFollowing();
    returning = true;
    Ref<ArcMoveAction> flight = New<ArcMoveAction>(companion->body, d.get_length() / kReturnSpeed, Vector3{pointX, pointY, at.z});
    Ref<FollowerElement> self = this;
    flight->add_Completed(ActionEventHandler::FromLambda([self](Ref<System::Object>, Ref<ActionEventArgs>) {
        if (RederEngine::Object::OperatorBool(self))
            self->OnReturned();
    }));
    flight->Start();
}

void FollowerElement::OnReturned()
{
    returning = false;
}

REDER_CLASS_BEGIN(FollowerCompanion, "", "FollowerCompanion")
    REDER_FIELD(maxOffset);
    REDER_FIELD(stiffness);
    REDER_FIELD(body);
    REDER_FIELD(owner);
    REDER_FIELD(followed);
    REDER_FIELD(target);
    REDER_FIELD(velocity);
    REDER_FIELD(startSound);
    REDER_FIELD(stopSound);
    REDER_FIELD(vanishSound);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(IsFollowing);
    REDER_METHOD(Follow);
    REDER_METHOD(StopFollowing);
    REDER_METHOD(Vanish);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FollowerElement, "", "FollowerElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(created);
    REDER_FIELD(goalVisual);
    REDER_FIELD(companion);
    REDER_FIELD(mode);
    REDER_FIELD(finished);
    REDER_FIELD(levelRuntime);
    REDER_FIELD(returning);
    REDER_METHOD(StartInLevel);
    REDER_METHOD(Create);
    REDER_METHOD(CreateTransform);
    REDER_METHOD(ApplyTo);
    REDER_METHOD(GetState);
    REDER_METHOD(SetState);
    REDER_METHOD(Contact);
    REDER_METHOD(Finish);
    REDER_METHOD(Reach);
    REDER_METHOD(OnHealthChanged);
    REDER_METHOD(OnReturned);
REDER_CLASS_END()
