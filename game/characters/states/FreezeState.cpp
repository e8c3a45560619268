#include "game/characters/states/FreezeState.h"

#include <cmath>
#include <limits>
#include "api/core/Time.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/kinds/ObjectKindTable.h"

using RederEngine::Object;
using RederEngine::Time;

chrinfo chrinfo::Capture(Ref<Character> character)
{
    Ref<CreatureBehaviour> body = character->body;
    return {character, body->get_IsWalking() ? body->get_Velocity() : std::numeric_limits<float>::quiet_NaN()};
}

void chrinfo::Restore(Ref<FreezeState> state)
{
    if (!Object::OperatorBool(chr) || !Object::OperatorEquals(chr->get_CurrentState(), state))
        return;
    if (std::isnan(walkVelocity))
        chr->body->PlayState(0);
    else
        chr->body->Walk(-1, walkVelocity);
}

void FreezeState::ctor()
{
    endTime = -1.0f;
    imposedPriority = 100;
    priority = 50;
    frozen = New<System::Collections::Generic::List<chrinfo>>();
    duration = 2.5f;
}

void FreezeState::Begin()
{
    endTime = Time::get_fixedTime() + duration;
    frozen->Clear();
    set_enabled(true);
}

bool FreezeState::TryFreeze(Ref<Character> victim)
{
    if (!ObjectKindTable::get_Instance()->Relates(victimKind, victim->kind))
        return false;
    if (victim->IsDead() || !victim->CanInterrupt(imposedPriority))
        return false;
    if (Object::OperatorBool(As<FreezeState>(victim->get_CurrentState())))
        return false;
    Ref<AnimStatePlayer> player = victim->get_AnimStatePlayer();
    const int32_t animation = player->get_CurrentAnimation();
    const float time = animation >= 0 ? player->get_NormalizedTime() : -1.0f;
    frozen->Add(chrinfo::Capture(victim));
    victim->SetState(this);
    if (animation >= 0)
    {
        player->PlayAnimation(animation);
        player->set_NormalizedTime(time);
    }
    player->set_Speed(0.0f);
    return true;
}

void FreezeState::Update()
{
    const bool running = endTime > Time::get_fixedTime();
    set_enabled(running);
    if (running)
        return;
    for (int32_t i = 0; i < frozen->get_Count(); ++i)
        frozen->get_Item(i).Restore(this);
    frozen->Clear();
}

REDER_VALUE_TYPE_BEGIN(chrinfo, "", "chrinfo")
    REDER_FIELD(chr);
    REDER_FIELD(walkVelocity);
    REDER_METHOD(Capture);
    REDER_METHOD(Restore);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(FreezeState, "", "FreezeState")
    REDER_FIELD(victimKind);
    REDER_FIELD(endTime);
    REDER_FIELD(imposedPriority);
    REDER_FIELD(priority);
    REDER_FIELD(frozen);
    REDER_FIELD(duration);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Begin);
    REDER_METHOD(TryFreeze);
    REDER_METHOD(Update);
REDER_CLASS_END()
