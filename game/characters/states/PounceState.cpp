#include "game/characters/states/PounceState.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Time;

void PounceState::ctor()
{
    windupTime = 1.5f;
    leapDistance = 7.0f;
    leapSpeed = 12.0f;
}

bool PounceState::TryStart()
{
    if (!get_enabled() || !RederEngine::Object::OperatorBool(character->get_Target()) || !character->body->get_PhysicsBody()->get_IsGrounded())
        return false;
    if (!frontOnly)
    {
        Enter();
        return true;
    }
    const float offset = character->GetTargetOffset().x;
    const float scale = character->get_Model()->get_localScale().x;
    if ((offset > 0.0f) != (scale > 0.0f))
        return false;
    StartWindup();
    return true;
}

void PounceState::Enter()
{
    CharacterState::Enter();
    character->FaceDirection(character->GetTargetOffset().x);
    StartWindup();
}

void PounceState::StartWindup()
{
    elapsed = 0.0f;
    character->body->PlayState(0);
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(windupAnimState);
    windupTime = player->get_StateLength();
}

bool PounceState::UpdateState()
{
    elapsed += Time::get_deltaTime();
    if (elapsed <= windupTime)
        return true;
    Ref<RederEngine::Transform> model = character->get_Model();
    const RederEngine::Vector3 p = model->get_position();
    const float x = model->get_localScale().x > 0.0f ? p.x + leapDistance : p.x - leapDistance;
    WalkToState::JumpTo(character, {x, p.y, p.z}, leapSpeed);
    return false;
}

REDER_CLASS_BEGIN(PounceState, "", "PounceState")
    REDER_FIELD(elapsed);
    REDER_FIELD(windupTime);
    REDER_FIELD(leapDistance);
    REDER_FIELD(leapSpeed);
    REDER_FIELD(windupAnimState);
    REDER_FIELD(frontOnly);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(StartWindup);
    REDER_METHOD(get_WindupOver);
REDER_CLASS_END()
