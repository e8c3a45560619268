#include "game/characters/states/ContactAttackState.h"

#include <cmath>
#include <limits>
#include <string>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindTag.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

void ContactAttackState::ctor()
{
    priority = 1;
    latePriority = 5;
    attackUntil = std::numeric_limits<float>::infinity();
    active = true;
}

void ContactAttackState::Enter()
{
    character->body->PlayState(0);
    attackUntil = std::numeric_limits<float>::infinity();
}

int32_t ContactAttackState::get_Priority()
{
    return elapsed <= attackUntil ? priority : latePriority;
}

bool ContactAttackState::UpdateState()
{
    if (companion)
        Cast<IRefreshable>(companion)->Refresh();
    const float before = elapsed;
    elapsed += Time::get_deltaTime();
    if (elapsed <= warmUp)
        return true;
    if (before <= warmUp)
    {
        Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
        player->Play(animationState);
        attackUntil = elapsed + player->get_StateLength();
    }
    if (Object::OperatorBool(character->get_Target()) && elapsed > warmUp + holdTime)
    {
        elapsed = 0.0f;
        character->SetState(nextState);
    }
    return true;
}

void ContactAttackState::Contact(Ref<RederEngine::Collider2D> collider)
{
    if (!(elapsed > attackUntil) || !Object::OperatorBool(attackState))
        return;
    // Only a tagged object on the table's layer relates.
    Ref<KindTag> tag;
    if (!ObjectKindTable::get_Instance()->RelatesObject(collider, kind, tag))
        return;
    tag->Receive(New<KindMessage>(character->body->get_BodyIfAlive(), kind));
    elapsed = 0.0f;
    character->SetState(attackState);
}

void MotionStateBase::ctor()
{
    mode = kIdle;
    motion.point = {std::nanf(""), 0.0f};
}

void MotionStateBase::Stop()
{
    mode = kIdle;
    motion.point.x = std::nanf("");
    character->body->PlayState(0);
}

void MotionStateBase::SetSpeed(float speed)
{
    motion.point.x = speed;
    mode = kMoving;
}

Ref<RederEngine::Transform> MotionStateBase::get_Model()
{
    return character->get_Model();
}

bool MotionStateBase::HasSpeed() const
{
    return !std::isnan(motion.point.x);
}

REDER_CLASS_BEGIN(IRefreshable, "", "IRefreshable")
    REDER_METHOD(Refresh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContactAttackState, "", "ContactAttackState")
    REDER_FIELD(nextState);
    REDER_FIELD(attackState);
    REDER_FIELD(companion);
    REDER_FIELD(priority);
    REDER_FIELD(latePriority);
    REDER_FIELD(animationState);
    REDER_FIELD(warmUp);
    REDER_FIELD(holdTime);
    REDER_FIELD(elapsed);
    REDER_FIELD(attackUntil);
    REDER_FIELD(kind);
    REDER_FIELD(active);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(Contact);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MotionStateBase, "", "MotionStateBase")
    REDER_FIELD(motion);
    REDER_FIELD(mode);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Stop);
    REDER_METHOD(SetSpeed);
    REDER_METHOD(get_Motion);
    REDER_METHOD(set_Motion);
    REDER_METHOD(get_Model);
    REDER_METHOD(HasSpeed);
REDER_CLASS_END()
