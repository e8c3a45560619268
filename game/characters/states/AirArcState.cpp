#include "game/characters/states/AirArcState.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/states/WalkToState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;

namespace
{
bool SameName(const Ref<System::Object>& a, const Ref<System::Object>& b)
{
    if (a.Get() == nullptr || b.Get() == nullptr)
        return a.Get() == b.Get();
    return a->Equals(b.Get());
}
} // namespace

Ref<CharacterBody> AirArcState::get_CharacterBody()
{
    return character->body->physicsBody;
}

Ref<AnimStatePlayer> AirArcState::get_StatePlayer()
{
    return character->body->statePlayer;
}

bool AirArcState::TryStart()
{
    if (get_CharacterBody()->get_IsGrounded())
        return false;
    Enter();
    return true;
}

void AirArcState::Begin()
{
    Ref<CharacterBody> physics = get_CharacterBody();
    startVerticalSpeed = physics->body->get_velocity().y;
    steerStarted = false;
    if (Time::get_time() <= physics->groundedUntil + 2.0f * Time::get_deltaTime() && airEvent)
        airEvent->Invoke(0);
}

void AirArcState::Enter()
{
    Begin();
    Ref<AnimStatePlayer> player = get_StatePlayer();
    player->PlayState(jumpAnimState, false);
    player->set_Speed(0.0f);
    animName = player->get_CurrentAnimationName();
    Ref<RederEngine::Rigidbody2D> body = get_CharacterBody()->body;
    velocity = {body->get_velocity().x, std::numeric_limits<float>::infinity()};
    startPosition = body->get_position();
    UpdateArcAnimation();
}

void AirArcState::UpdateArcAnimation()
{
    velocity = get_CharacterBody()->body->get_velocity();
    Ref<AnimStatePlayer> player = get_StatePlayer();
    if (!SameName(player->get_CurrentAnimationName(), animName))
        return; // another animation took over
    if (!HasFlag(kForwardOnly))
        character->FaceDirection(velocity.x);
    const float f = std::max(startVerticalSpeed, JumpPhysics::get_MaxJumpSpeed() * 0.5f);
    player->set_NormalizedTime(RederEngine::Mathf::ClampUnit(1.0f - (velocity.y / f + 1.0f) * 0.5f));
}

bool AirArcState::UpdateState()
{
    if (get_CharacterBody()->get_IsGrounded())
    {
        character->body->Unlock();
        character->StopState();
        if (airEvent)
            airEvent->Invoke(1);
        return false;
    }
    const Vector2 p = walk->target.get_WorldPoint();
    if (std::isnan(p.x))
        steerStarted = false;
    else
        Steer(p);
    UpdateArcAnimation();
    return true;
}

void AirArcState::Steer(Vector2)
{
    // Only a steering value points toward the facing side; a target point keeps its place.
    if (HasFlag(kForwardOnly) && walk->IsSteering())
    {
        const float x = walk->target.point.x;
        walk->target.point.x = character->get_Model()->get_localScale().x < 0.0f ? std::min(-0.1f, x) : std::max(0.1f, x);
    }
    if (Time::get_time() - character->get_StateStartTime() < 0.5f)
        steerStarted = false;
    walk->MoveToward(steerStarted, airSpeed, airAcceleration);
}

Ref<System::Object> AirArcState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        return Box(WalkToState::JumpTo(character, Unbox<RederEngine::Vector3>(value), airSpeed));
    Ref<CharacterBody> physics = get_CharacterBody();
    if (physics->get_IsGrounded())
    {
        physics->LeaveGround(0.0f);
        physics->body->set_velocity({physics->body->get_velocity().x, Unbox<float>(value)});
    }
    return nullptr;
}

Ref<PoseAnimStatePlayer> HeroAirState::get_PosePlayer()
{
    Ref<AnimStatePlayer> player = get_StatePlayer();
    if (player.Get() == nullptr)
        return nullptr;
    Ref<PoseAnimStatePlayer> pose = Cast<PoseAnimStatePlayer>(player);
    if (!pose)
        ThrowNew<System::InvalidCastException>();
    return pose;
}

void HeroAirState::Enter()
{
    Begin();
    Ref<AnimStatePlayer> player = get_StatePlayer();
    if (jumpAnimation >= 0)
    {
        get_PosePlayer()->get_PoseTarget()->Play(jumpAnimation);
        jumpAnimation = -1;
    }
    else
        player->Play(Time::get_time() < lastUpdateTime + 0.07f ? reentryAnimState : jumpAnimState);
    animName = player->get_CurrentAnimationName();
    Ref<RederEngine::Rigidbody2D> body = get_CharacterBody()->body;
    velocity = {body->get_velocity().x, std::numeric_limits<float>::infinity()};
    startPosition = body->get_position();
    UpdateArcAnimation();
}

bool HeroAirState::UpdateState()
{
    lastUpdateTime = Time::get_time();
    return AirArcState::UpdateState();
}

void HeroAirState::Steer(Vector2 point)
{
    const Vector2 v = get_CharacterBody()->body->get_velocity();
    if (JumpPhysics::IsRising(v.x, v.y, airSpeed))
        AirArcState::Steer(point);
    else
        steerStarted = false;
}

void HeroAirState::Exit()
{
    AirArcState::Exit();
    character->body->Unlock();
}

REDER_CLASS_BEGIN(AirEventHandler, "", "AirEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AirArcState, "", "AirArcState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(jumpAnimState);
    REDER_FIELD(flags);
    REDER_FIELD(walk);
    REDER_FIELD(airSpeed);
    REDER_FIELD(airAcceleration);
    REDER_FIELD(steerStarted);
    REDER_FIELD(animName);
    REDER_FIELD(startVerticalSpeed);
    REDER_FIELD(velocity);
    REDER_FIELD(startPosition);
    REDER_FIELD(airEvent);
    REDER_FIELD(priority);
    REDER_METHOD(Steer);
    REDER_METHOD(Begin);
    REDER_METHOD(UpdateArcAnimation);
    REDER_METHOD(HasFlag);
    REDER_METHOD(HandleInput);
    REDER_METHOD(get_CharacterBody);
    REDER_METHOD(get_StatePlayer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HeroAirState, "", "HeroAirState")
    REDER_FIELD(reentryAnimState);
    REDER_FIELD(jumpAnimation);
    REDER_FIELD(lastUpdateTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_PosePlayer);
REDER_CLASS_END()
