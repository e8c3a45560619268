#include "game/characters/states/LaunchState.h"

#include "game/characters/core/Character.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/states/MoveTargetState.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/body/CharacterBody.h"

using RederEngine::Mathf;
using RederEngine::Object;
using RederEngine::Vector2;
using RederEngine::Vector3;

void LaunchState::ctor()
{
    horizontalFactor = 2.2f;
    verticalFactor = 1.25f;
}

Ref<RederEngine::Rigidbody2D> LaunchState::get_Body()
{
    return character->body->get_Body();
}

void LaunchState::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (collider->get_gameObject()->get_layer() == MushroomPiece::kLauncherLayer)
        Launch(MushroomPiece::PieceFromCollider(collider));
}

void LaunchState::Launch(Ref<MushroomPiece> launcher)
{
    if (!Object::OperatorBool(launcher))
        return;
    const float now = RederEngine::Time::get_time();
    if (!(now > lastLaunchTime + kMinInterval) || !(launcher->get_Age() < kFiredWindow))
        return;
    if (!character->TryChangeState(this))
        return;
    if (launched)
        launched->Invoke(launcher);
    lastLaunchTime = now;

    Ref<RederEngine::Rigidbody2D> body = get_Body();
    const Vector2 v = body->get_velocity();
    const Vector3 direction = launcher->get_Direction();
    const Vector3 tip = launcher->get_TipPosition();
    const Vector2 u{direction.x, direction.y};
    const Vector2 p{tip.x, tip.y};
    const float w = character->walkSpeed;
    const float s = JumpPhysics::SpeedToHeight(u, p, body->get_position(), launcher->get_Bounciness());

    Vector2 carried{0.0f, 0.0f};
    Ref<RederEngine::Rigidbody2D> launcherBody = launcher->get_OwnBody();
    if (Object::OperatorBool(launcherBody))
    {
        const Vector2 c = launcherBody->GetPointVelocity(p) * std::min(1.0f, launcherBody->get_mass());
        carried = {c.x, std::max(c.y, 0.0f)};
    }
    Vector2 l = u * s;
    if (character->body->physicsBody->minGroundNormalY < launcher->get_WorldNormal().y && std::fabs(l.x) < 1.2f * w)
    {
        // The run along an upward-facing surface carries into the launch.
        const Vector2 t{-u.y, u.x};
        const Vector2 r = t * Vector2::Dot(t, v) - carried;
        l.x = Mathf::ClampFloat(l.x + r.x, -1.2f * w, 1.2f * w);
    }
    Vector2 f = l + carried;
    f.y = std::min(f.y, s * verticalFactor);
    f.x = Mathf::ClampFloat(f.x, -horizontalFactor * w, horizontalFactor * w);
    body->set_velocity(f);
}

void RopeGateState::Start()
{
    Ref<RopeGateState> self = this;
    handle->ropeFilter = RopeFilter::FromLambda([self](Ref<Rope> rope) { return self->AcceptsRope(rope); });
}

Ref<MoveTargetState> RopeGateState::get_Walk()
{
    return commandSource->walk;
}

bool RopeGateState::AcceptsRope(Ref<Rope> rope)
{
    Ref<MoveTargetState> walk = get_Walk();
    const WalkArgs command = walk->get_Target();
    if (walk->IsSteering())
        return std::fabs(command.point.x) <= 0.5f;
    if (!walk->HasTarget())
        return true;
    return command.kind == 0 && RederEngine::Object::OperatorBool(rope) && rope->IndexOfLinkBody(command.get_TargetBody()) >= 0;
}

REDER_CLASS_BEGIN(LaunchedHandler, "", "LaunchedHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LaunchState, "", "LaunchState")
    REDER_FIELD(lastLaunchTime);
    REDER_FIELD(launched);
    REDER_FIELD(horizontalFactor);
    REDER_FIELD(verticalFactor);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Launch);
    REDER_METHOD(get_Body);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RopeGateState, "", "RopeGateState")
    REDER_FIELD(commandSource);
    REDER_FIELD(handle);
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Walk);
    REDER_METHOD(AcceptsRope);
REDER_CLASS_END()
