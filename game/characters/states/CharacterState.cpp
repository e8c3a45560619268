#include "game/characters/states/CharacterState.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include <limits>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"

bool CharacterState::TryActivate()
{
    return character->TryChangeState(this);
}

bool CharacterState::IsActive()
{
    return RederEngine::Object::OperatorEquals(character->get_CurrentState(), this);
}

bool AnimationPlayState::PlayState(int32_t index, int32_t statePriority, int32_t flags)
{
    priority = statePriority;
    if (!character->TryChangeState(this))
        return false;
    character->get_AnimStatePlayer()->Play(index);
    SetEndTime(flags);
    return true;
}

bool AnimationPlayState::PlayPose(int32_t index, int32_t statePriority, int32_t flags, float speed)
{
    priority = statePriority;
    if (!character->TryChangeState(this))
        return false;
    Ref<PoseAnimStatePlayer> player = Cast<PoseAnimStatePlayer>(character->get_AnimStatePlayer());
    if (!player)
        ThrowNew<System::InvalidCastException>();
    player->get_PoseTarget()->Play(index)->range->speed = speed;
    SetEndTime(flags);
    return true;
}

void AnimationPlayState::SetEndTime(int32_t flags)
{
    if ((flags & 1) != 0)
        endTime = std::numeric_limits<float>::infinity();
    else
        endTime = RederEngine::Time::get_time() + character->get_AnimStatePlayer()->get_StateLength() - 2.0f * RederEngine::Time::get_deltaTime();
}

bool AnimationPlayState::UpdateState()
{
    if (RederEngine::Time::get_time() < endTime)
        return true;
    character->body->PlayState(0);
    return false;
}

REDER_CLASS_BEGIN(CharacterState, "", "CharacterState")
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Exit);
    REDER_METHOD(Enter);
    REDER_METHOD(TryActivate);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(IsActive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AnimationPlayState, "", "AnimationPlayState")
    REDER_FIELD(priority);
    REDER_FIELD(endTime);
    REDER_METHOD(PlayState);
    REDER_METHOD(PlayPose);
    REDER_METHOD(SetEndTime);
    REDER_METHOD(get_EndTime);
    REDER_METHOD(set_EndTime);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EmptyState, "", "EmptyState")
    REDER_FIELD(priority);
REDER_CLASS_END()
