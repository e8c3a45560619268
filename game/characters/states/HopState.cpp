#include "game/characters/states/HopState.h"

#include "game/characters/core/Character.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/body/DamageSource.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/timing/WaitAction.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/body/HealthMeter.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
// The damage source on a collider of the damage layer whose kind acts on `kind`; null otherwise.
Ref<DamageSource> RelatedSourceOf(Ref<RederEngine::Collider2D> collider, int32_t kind)
{
    if (collider->get_gameObject()->get_layer() != ObjectKindTable::kDamageSourceLayer)
        return nullptr;
    Ref<DamageSource> source = collider->GetComponent<DamageSource>();
    if (!Object::OperatorBool(source) || !ObjectKindTable::get_Instance()->Relates(source->get_Kind(), kind))
        return nullptr;
    return source;
}
} // namespace

void GroundContactSwitchState::Start()
{
    Ref<GroundContactSwitchState> self = this;
    character->body->get_PhysicsBody()->groundFilter =
        GroundFilter::FromLambda([self](Ref<RederEngine::Collider2D> collider) { return self->OnGroundContact(collider); });
}

bool GroundContactSwitchState::OnGroundContact(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_gameObject()->get_layer() == MushroomPiece::kLauncherLayer && Object::OperatorBool(MushroomPiece::PieceFromCollider(collider))
        && character->IsIdle())
        character->SetState(nextState);
    return true;
}

bool GroundContactSwitchState::TryStart()
{
    if (switchNow)
        character->SetState(nextState);
    return false;
}

void ContactDamageReactionState::ctor()
{
    hitAnimState = -1;
    killAnimState = -1;
}

void ContactDamageReactionState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (Object::OperatorEquals(character->get_CurrentState(), this) || character->IsDead() || !character->CanInterrupt(priority))
        return;
    Ref<DamageSource> source = RelatedSourceOf(collider, kind);
    if (!source)
        return;
    damage = source->get_Damage();
    character->SetState(this);
    endTime = 0.0f;
    const int32_t animState = character->health->get_value() > damage ? hitAnimState : killAnimState;
    if (animState < 0)
        return;
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(animState);
    endTime = Time::get_time() + player->get_StateLength() - 0.03f;
}

bool ContactDamageReactionState::UpdateState()
{
    if (endTime > Time::get_time())
        return true;
    Ref<HealthMeter> health = character->health;
    health->set_value(health->get_value() - damage);
    return false;
}

void HopState::ctor()
{
    launchVelocity = {0.0f, 10.0f};
    onAirborne = New<AirborneEvent>();
}

bool HopState::TryActivate()
{
    return character->TryChangeState(this);
}

void HopState::Enter()
{
    onAirborne->Invoke(true);
    endTime = Time::get_time() + duration;
    character->get_AnimStatePlayer()->Play(hopAnimState);
}

bool HopState::UpdateState()
{
    Ref<CreatureBehaviour> body = character->body;
    if (endTime > Time::get_time() && !body->get_PhysicsBody()->get_IsGrounded())
    {
        Ref<RederEngine::Rigidbody2D> rigidbody = body->get_Body();
        const Vector2 g = RederEngine::Physics2D::get_gravity();
        const float t = (Time::get_time() - character->get_StateStartTime()) * rigidbody->get_gravityScale();
        rigidbody->set_velocity({launchVelocity.x + g.x * t, launchVelocity.y + g.y * t});
        return true;
    }
    Exit();
    return false;
}

void HopState::Exit()
{
    PrioritizedState::Exit();
    if (landEventDelay < 1e-7f)
    {
        onAirborne->Invoke(false);
        return;
    }
    Ref<AirborneEvent> event = onAirborne;
    WaitAction::CallAfter(System::Action::FromLambda([event]() { event->Invoke(false); }), landEventDelay);
}

void KeepDistanceState::ctor()
{
    activeChanged = New<ActiveChangedEvent>();
}

void KeepDistanceState::Start()
{
    if (!Object::OperatorEquals(character->get_CurrentState(), this) && activeChanged)
        activeChanged->Invoke(false);
}

bool KeepDistanceState::GetTargetOffset(Vector2& offset)
{
    offset = {0.0f, 0.0f};
    if (!Object::OperatorBool(character->get_Target()))
        return false;
    const Vector3 target = character->get_Target()->get_Position();
    const Vector3 own = character->GetMidPoint();
    offset = {target.x - own.x, target.y - own.y};
    return offset.y >= minHeight;
}

void KeepDistanceState::WalkAt(float velocity)
{
    character->body->Walk(-1, velocity);
}

bool KeepDistanceState::IsInRange()
{
    Vector2 d;
    return GetTargetOffset(d) && std::fabs(d.x) < range;
}

bool KeepDistanceState::UpdateState()
{
    Vector2 d;
    if (!GetTargetOffset(d) || std::fabs(d.x) > 1.15f * range)
        return false;
    Ref<CreatureBehaviour> body = character->body;
    if (std::fabs(d.x) > 0.85f * range)
    {
        if (body->get_IsWalking())
        {
            body->PlayState(0);
            body->Face(d.x > 0.0f);
        }
        return true;
    }
    if (!body->get_IsWalking())
        WalkAt(d.x > 0.0f ? -character->walkSpeed : character->walkSpeed);
    return true;
}

void KeepDistanceState::OnDrawGizmos()
{
    const Vector3 at = character->GetMidPoint();
    auto point = [&at](float x, float y) { return Vector3{at.x + x, at.y + y, at.z}; };
    RederEngine::Gizmos::set_color({0.0f, 1.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawLine(point(-2.0f, minHeight), point(2.0f, minHeight));
    RederEngine::Gizmos::DrawLine(point(-range, minHeight), point(-range, 0.0f));
    RederEngine::Gizmos::DrawLine(point(range, minHeight), point(range, 0.0f));
}

REDER_CLASS_BEGIN(GroundContactSwitchState, "", "GroundContactSwitchState")
    REDER_FIELD(nextState);
    REDER_FIELD(switchNow);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(OnGroundContact);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContactDamageReactionState, "", "ContactDamageReactionState")
    REDER_FIELD(hitAnimState);
    REDER_FIELD(killAnimState);
    REDER_FIELD(priority);
    REDER_FIELD(kind);
    REDER_FIELD(endTime);
    REDER_FIELD(damage);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HopState::AirborneEvent, "", "AirborneEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(HopState, "", "HopState")
    REDER_FIELD(onAirborne);
    REDER_FIELD(endTime);
    REDER_FIELD(duration);
    REDER_FIELD(launchVelocity);
    REDER_FIELD(hopAnimState);
    REDER_FIELD(landEventDelay);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryActivate);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeepDistanceState::ActiveChangedEvent, "", "ActiveChangedEvent")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(KeepDistanceState, "", "KeepDistanceState")
    REDER_METHOD(OnDrawGizmos);
    REDER_FIELD(minHeight);
    REDER_FIELD(range);
    REDER_FIELD(activeChanged);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(GetTargetOffset).Out(0);
    REDER_METHOD(WalkAt);
    REDER_METHOD(IsInRange);
REDER_CLASS_END()
