#include "game/characters/states/EdgeBrakeState.h"

#include "game/characters/core/AnimStatePlayer.h"

#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/session/config/GameConfig.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/core/Character.h"

using RederEngine::Time;
using RederEngine::Vector2;

Ref<CharacterBody> EdgeBrakeState::get_CharacterBody()
{
    return character->body->get_PhysicsBody();
}

bool EdgeBrakeState::get_IsRecent()
{
    return Time::get_time() <= lastGroundedTime + kRecentSeconds;
}

void EdgeBrakeState::Update()
{
    Ref<GameConfig> config = StaticsOf<GameConfig>().instance;
    if (config && config->manualFacing != 0)
    {
        set_enabled(false);
        return;
    }
    Ref<CreatureBehaviour> body = character->body;
    if (!get_CharacterBody()->get_IsGrounded() || !body->get_IsWalking() || !(Time::get_time() > lastGroundedTime + kRecentSeconds))
        return;
    Ref<CharacterState> current = character->get_CurrentState();
    if (RederEngine::Object::OperatorBool(current) && current->get_Priority() >= priority)
        return;
    const float dx = body->get_Velocity() > 0.0f ? kProbeAhead : -kProbeAhead;
    if (!TryBrake(dx))
        return;
    if (character->TryChangeState(this))
        character->get_AnimStatePlayer()->Play(edgeAnimState);
}

bool EdgeBrakeState::TryBrake(float dx)
{
    const RederEngine::Vector3 front = character->GetMidPoint();
    if (!IsDrop(front.x, front.y, dx) || !IsDrop(front.x, front.y, dx * 1.8f))
        return false;
    Ref<CreatureBehaviour> body = character->body;
    Ref<RederEngine::Rigidbody2D> rigidbody = body->get_Body();
    const Vector2 v = rigidbody->get_velocity();
    body->Face(dx > 0.0f);
    Ref<RederEngine::Rigidbody2D> ground = get_CharacterBody()->GetGroundBody();
    const float u = RederEngine::Object::OperatorBool(ground) ? ground->GetPointVelocity({front.x, front.y}).x : 0.0f;
    const float relative = v.x - u;
    rigidbody->set_velocity({v.x - 0.8f * relative, v.y});
    return true;
}

bool EdgeBrakeState::IsDrop(float x, float y, float dx)
{
    RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast({x + dx, y}, {0.0f, -1.0f}, kDropDepth, JumpPhysics::GroundMask());
    return !hit.get_collider() || hit.get_normal().y < get_CharacterBody()->minGroundNormalY;
}

bool EdgeBrakeState::UpdateState()
{
    if (get_CharacterBody()->get_IsGrounded())
    {
        lastGroundedTime = Time::get_time();
        return true;
    }
    character->get_AnimStatePlayer()->Play(0);
    return false;
}

REDER_CLASS_BEGIN(EdgeBrakeState, "", "EdgeBrakeState")
    REDER_FIELD(priority);
    REDER_FIELD(holdPriority);
    REDER_FIELD(lastGroundedTime);
    REDER_FIELD(edgeAnimState);
    REDER_METHOD(Update);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(get_IsRecent);
    REDER_METHOD(TryBrake);
    REDER_METHOD(IsDrop);
    REDER_METHOD(get_CharacterBody);
REDER_CLASS_END()
