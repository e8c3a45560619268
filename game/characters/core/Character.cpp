#include "game/characters/core/Character.h"

#include <cmath>
#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/states/CharacterState.h"
#include "game/framework/utils/GameUtils.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void Character::ctor()
{
    alertAnimState = -1;
    turnBlockPriority = -1;
}

void Character::Start()
{
    health->add_Changed(HealthChangedHandler::Bind(Ref<Character>(this), &Character::OnHealthChanged));
}

void Character::SetCurrent(Ref<CharacterState> state)
{
    if (!Object::OperatorEquals(state, currentState))
    {
        currentState = state;
        stateStartTime = RederEngine::Time::get_time();
    }
    hold = false;
}

void Character::Update()
{
    if (Object::OperatorBool(currentState))
    {
        // Dropped without Exit: the state has ended itself.
        if (!currentState->UpdateState())
            SetCurrent(nullptr);
        return;
    }
    if (!IsIdle())
        return;
    UpdatePursuit();
    if (states.Get() == nullptr)
        return;
    for (int32_t i = 0; i < states->get_Length(); ++i)
    {
        Ref<CharacterState> candidate = (*states)[i];
        if (candidate->TryStart())
        {
            SetCurrent(candidate);
            return;
        }
    }
}

bool Character::BodyAllows(int32_t priority)
{
    return !body->get_IsTurning() || turnBlockPriority < priority;
}

bool Character::CanInterrupt(int32_t priority)
{
    if (Object::OperatorBool(currentState) && currentState->get_Priority() >= priority)
        return false;
    return BodyAllows(priority);
}

bool Character::Interrupt(int32_t priority)
{
    const bool running = Object::OperatorBool(currentState);
    if (running && currentState->get_Priority() >= priority)
        return false;
    if (!BodyAllows(priority))
        return false;
    body->Unlock();
    PlayIdle();
    if (running)
        currentState->Exit();
    SetCurrent(nullptr);
    return true;
}

bool Character::TryChangeState(Ref<CharacterState> state)
{
    if (!Interrupt(state->get_Priority()))
        return false;
    SetCurrent(state);
    state->Enter();
    return true;
}

void Character::ExitForChange()
{
    body->ForgetState();
    EndCurrentState();
}

void Character::SetState(Ref<CharacterState> state)
{
    ExitForChange();
    SetCurrent(state);
    state->Enter();
}

void Character::EndCurrentState()
{
    if (!Object::OperatorBool(currentState))
        return;
    currentState->Exit();
    SetCurrent(nullptr);
}

void Character::StopState()
{
    PlayIdle();
    EndCurrentState();
}

bool Character::IsIdle()
{
    return !Object::OperatorBool(currentState) && !hold;
}

void Character::SetTarget(Ref<Character> character)
{
    target = character;
    if (IsIdle())
    {
        FaceTarget();
        RaiseAlert(true);
    }
}

void Character::ClearTarget()
{
    target = nullptr;
    PlayIdle();
}

void Character::add_AlertChanged(Ref<CharacterAlertHandler> handler)
{
    ExchangeDelegateField(AlertChanged, handler, true);
}

void Character::remove_AlertChanged(Ref<CharacterAlertHandler> handler)
{
    ExchangeDelegateField(AlertChanged, handler, false);
}

void Character::RaiseAlert(bool alert)
{
    Ref<CharacterAlertHandler> handlers = AlertChanged;
    if (handlers)
        handlers->Invoke(this, alert);
}

bool Character::IsDead()
{
    return health->value <= 0.0f;
}

void Character::OnHealthChanged(Ref<HealthMeter>, float previous)
{
    if (previous > 0.0f && IsDead())
    {
        RaiseAlert(false);
        RaiseEvent(kEventDied);
    }
}

void Character::add_EventRaised(Ref<CharacterEventHandler> handler)
{
    ExchangeDelegateField(EventRaised, handler, true);
}

void Character::remove_EventRaised(Ref<CharacterEventHandler> handler)
{
    ExchangeDelegateField(EventRaised, handler, false);
}

void Character::RaiseEvent(int32_t eventId)
{
    Ref<CharacterEventHandler> handlers = EventRaised;
    if (handlers)
        handlers->Invoke(this, eventId);
}

Vector3 Character::GetFrontPoint()
{
    Ref<RederEngine::Transform> model = get_Model();
    const float halfWidth = GetExtents().x;
    return model->get_position() + model->get_rotation() * Vector3{halfWidth, 0.0f, 0.0f};
}

void Character::ResetState()
{
    body->PlayState(0);
    EndCurrentState();
}

bool Character::FaceDirection(float x)
{
    return FaceDirectionNotify(nullptr, x);
}

bool Character::FaceDirectionNotify(Ref<System::Action> callback, float x)
{
    const float threshold = walkSpeed * 0.05f;
    const bool right = get_FacingRight();
    if (!((x > threshold && !right) || (x < -threshold && right)))
        return false;
    if (callback)
        callback->Invoke();
    TurnAround();
    return true;
}

float Character::TurnAround()
{
    Ref<RederEngine::Transform> model = get_Model();
    Vector3 scale = model->get_localScale();
    scale.x = -scale.x;
    model->set_localScale(scale);
    return scale.x;
}

bool Character::get_FacingRight()
{
    return get_Model()->get_localScale().x > 0.0f;
}

Vector2 Character::FaceTarget()
{
    const Vector2 d = GetTargetOffset();
    if ((get_Model()->get_localScale().x > 0.0f) != (d.x > 0.0f))
    {
        TurnAround();
        PlayIdle();
    }
    return d;
}

void Character::PlayIdle()
{
    const int32_t index = Object::OperatorBool(target) && alertAnimState >= 0 ? alertAnimState : 0;
    body->PlayState(index);
}

void Character::WalkToward(float x)
{
    const bool blocked = IsBlocked(x < 0.0f ? kSideLeft : kSideRight);
    if (!blocked)
    {
        if (!body->get_IsWalking())
            body->Walk(-1, x < 0.0f ? -walkSpeed : walkSpeed);
    }
    else if (body->get_IsWalking())
        body->PlayState(0);
}

bool Character::IsBlocked(int32_t side)
{
    Ref<CharacterBody> physics = body->physicsBody;
    return Object::OperatorBool(physics) && physics->HasContact(side);
}

void Character::UpdatePursuit()
{
    if (!Object::OperatorBool(target) || chaseDistance < 0.0f)
        return;
    const Vector2 d = FaceTarget();
    if (chaseDistance < std::fabs(d.x))
        WalkToward(d.x);
    else if (body->get_IsWalking())
        PlayIdle();
}

Ref<RederEngine::Transform> Character::get_Model()
{
    return body->get_Model();
}

Ref<AnimStatePlayer> Character::get_AnimStatePlayer()
{
    return body->statePlayer;
}

Vector3 Character::get_Position()
{
    return get_Model()->get_position();
}

Vector3 Character::GetMidPoint()
{
    Ref<RederEngine::Transform> model = get_Model();
    const Vector3 p = model->get_position();
    const Vector3 up = model->get_upDirection();
    const float reach = size * 0.5f * model->get_localScale().y;
    return {p.x + up.x * reach, p.y + up.y * reach, p.z + up.z * reach};
}

void Character::SetFrontPoint(Vector3 point)
{
    Ref<RederEngine::Transform> model = get_Model();
    const Vector3 up = model->get_upDirection();
    const float reach = size * 0.5f * model->get_localScale().y;
    model->set_position({point.x - up.x * reach, point.y - up.y * reach, point.z - up.z * reach});
}

Vector3 Character::GetTopPoint()
{
    Ref<RederEngine::Transform> model = get_Model();
    Vector3 p = model->get_position();
    p.y += size * model->get_localScale().y;
    return p;
}

Vector2 Character::GetExtents()
{
    const Vector3 scale = get_Model()->get_localScale();
    return {scale.x * size * 0.5f, scale.y * size};
}

Vector2 Character::GetTargetOffset()
{
    // The front point is the mid point.
    const Vector3 own = GetMidPoint();
    const Vector3 other = target->GetMidPoint();
    return {other.x - own.x, other.y - own.y};
}

Vector2 Character::GetCentreOfMass()
{
    return body->get_Body()->get_worldCenterOfMass();
}

Ref<System::Object> Character::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    const float x = Unbox<float>(value);
    switch (inputId)
    {
    case 1:
        walkSpeed = x;
        return nullptr;
    case 2:
        return Box(Interrupt(RederEngine::Mathf::RoundHalfEvenToInteger(x)));
    default:
        if (RederEngine::Mathf::NearlyEqual(x, 0.0f))
            return Box(TurnAround() < 0.0f ? -1.0f : 1.0f);
        FaceDirection(x);
        return Box(x);
    }
}

void Character::DestroySelf()
{
    GameUtils::DestroyFrom(this, get_gameObject());
}

Ref<Character> Character::FromCollider(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> rigidbody = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(rigidbody))
        return nullptr;
    return rigidbody->GetComponent<Character>();
}

REDER_CLASS_BEGIN(CharacterAlertHandler, "", "CharacterAlertHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterEventHandler, "", "CharacterEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Character, "", "Character")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(body);
    REDER_FIELD(target);
    REDER_FIELD(health);
    REDER_FIELD(walkSpeed);
    REDER_FIELD(alertAnimState);
    REDER_FIELD(turnBlockPriority);
    REDER_FIELD(size);
    REDER_FIELD(chaseDistance);
    REDER_FIELD(kind);
    REDER_FIELD_ACCESS(AlertChanged, kFieldPrivate);
    REDER_FIELD(stateStartTime);
    REDER_FIELD(hold);
    REDER_FIELD(currentState);
    REDER_FIELD(states);
    REDER_FIELD_ACCESS(EventRaised, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_CurrentState);
    REDER_METHOD(get_StateStartTime);
    REDER_METHOD(CanInterrupt);
    REDER_METHOD(Interrupt);
    REDER_METHOD(TryChangeState);
    REDER_METHOD(SetState);
    REDER_METHOD(EndCurrentState);
    REDER_METHOD(StopState);
    REDER_METHOD(IsIdle);
    REDER_METHOD(get_Target);
    REDER_METHOD(SetTarget);
    REDER_METHOD(ClearTarget);
    REDER_METHOD(add_AlertChanged);
    REDER_METHOD(remove_AlertChanged);
    REDER_METHOD(IsDead);
    REDER_METHOD(FaceDirection);
    REDER_METHOD(FaceDirectionNotify);
    REDER_METHOD(TurnAround);
    REDER_METHOD(get_FacingRight);
    REDER_METHOD(FaceTarget);
    REDER_METHOD(PlayIdle);
    REDER_METHOD(WalkToward);
    REDER_METHOD(IsBlocked);
    REDER_METHOD(UpdatePursuit);
    REDER_METHOD(get_Model);
    REDER_METHOD(get_AnimStatePlayer);
    REDER_METHOD(get_Position);
    REDER_METHOD(GetMidPoint);
    REDER_METHOD(SetFrontPoint);
    REDER_METHOD(PlaceCentreAt);
    REDER_METHOD(GetTopPoint);
    REDER_METHOD(GetExtents);
    REDER_METHOD(GetTargetOffset);
    REDER_METHOD(GetCentreOfMass);
    REDER_METHOD(HandleInput);
    REDER_METHOD(OnInput);
    REDER_METHOD(DestroySelf);
    REDER_METHOD(FromCollider);
    REDER_METHOD(OnHealthChanged);
    REDER_METHOD(add_EventRaised);
    REDER_METHOD(remove_EventRaised);
    REDER_METHOD(RaiseEvent);
    REDER_METHOD(GetFrontPoint);
    REDER_METHOD(ResetState);
REDER_CLASS_END()
