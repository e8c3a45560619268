#include "game/world/mechanics/CreatureStates.h"

#include <cmath>
#include <limits>
#include <string>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindRelays.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

Ref<System::String> ActionRecord::ToString()
{
    std::string text = std::to_string(kind);
    if (kind != 0)
        text += std::string(kSeparator) + Box(amount)->ToString()->ToUtf8();
    return Str(text.c_str());
}

bool WanderZone::Contains(Vector2 point) const
{
    return area.Contains(point);
}

void ZoneWanderState::ctor()
{
    candidates = New<System::Collections::Generic::List<WanderZone>>();
    cumulativeWeights = New<System::Collections::Generic::List<float>>();
}

void ZoneWanderState::Enter()
{
    character->body->PlayState(0);
}

bool ZoneWanderState::UpdateState()
{
    Decide();
    return true;
}

Vector2 ZoneWanderState::TargetOffsetAhead()
{
    Vector2 offset = character->GetTargetOffset();
    if (!character->get_FacingRight())
        offset.x = -offset.x;
    return offset;
}

void ZoneWanderState::Decide()
{
    if (Time::get_time() < nextDecision || !Object::OperatorBool(character->get_Target()))
        return;
    candidates->Clear();
    cumulativeWeights->Clear();
    const Vector2 offset = TargetOffsetAhead();
    float total = 0.0f;
    for (int32_t i = 0; zones.Get() != nullptr && i < zones->get_Length(); ++i)
    {
        Ref<WanderZone> zone = (*zones)[i];
        if (!zone->Contains(offset))
            continue;
        total += zone->weight;
        candidates->Add(zone);
        cumulativeWeights->Add(total);
    }
    if (candidates->get_Count() == 0)
        return;
    const float pick = RederEngine::Random::Range(0.0f, total);
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        if ((*cumulativeWeights)[i] < pick)
            continue;
        Ref<WanderZone> chosen = (*candidates)[i];
        if (chosen->action < 0)
            character->SetState(chosen->target);
        else
            Cast<IWanderActionTarget>(chosen->target)->RunAction(chosen->action, Box(0));
        return;
    }
}

void ZoneWanderState::Walk(float x)
{
    const float direction = character->get_FacingRight() ? x : -x;
    character->body->WalkWith(-1, character->walkSpeed, direction);
}

void ZoneWanderState::RunAction(int32_t index, Ref<System::Object>)
{
    Ref<ActionRecord> action = (*actions)[index];
    const float now = Time::get_time();
    switch (action->kind)
    {
    case 0:
        Walk(-1.0f);
        nextDecision = now + kShortDecision;
        break;
    case 1:
        Walk(action->amount);
        break;
    case 4:
        Walk(-1.0f);
        nextDecision = now + action->amount;
        break;
    case 5:
        character->body->PlayState(0);
        nextDecision = now + kShortDecision;
        break;
    default:
        Walk(1.0f);
        nextDecision = now + action->amount;
        break;
    }
}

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
    Ref<KindTag> tag = collider->GetComponent<KindTag>();
    if (!Object::OperatorBool(tag) || !ObjectKindTable::get_Instance()->Relates(tag->get_Kind(), kind))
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

REDER_CLASS_BEGIN(ActionRecord, "", "ActionRecord")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(kind);
    REDER_FIELD(amount);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ToString);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IWanderActionTarget, "", "IWanderActionTarget")
    REDER_METHOD(RunAction);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WanderZone, "", "WanderZone")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(area);
    REDER_FIELD(target);
    REDER_FIELD(weight);
    REDER_FIELD(action);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Contains);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ZoneWanderState, "", "ZoneWanderState")
    REDER_IMPLEMENTS(IWanderActionTarget);
    REDER_FIELD(zones);
    REDER_FIELD_ACCESS(candidates, kFieldPrivate);
    REDER_FIELD_ACCESS(cumulativeWeights, kFieldPrivate);
    REDER_FIELD(nextDecision);
    REDER_FIELD(tuning);
    REDER_FIELD(actions);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Decide);
    REDER_METHOD(Walk);
    REDER_METHOD(RunAction);
    REDER_METHOD(get_Tuning);
    REDER_METHOD(set_Tuning);
REDER_CLASS_END()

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
