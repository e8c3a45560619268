#include "game/characters/core/CreatureBehaviour.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/body/CharacterBody.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

void CreatureBehaviour::ctor()
{
    walkSpeed = 1.0f;
    lockUntil = -1.0f;
    walkState = 1;
    turnState = -1;
    options = kReverseAtWalls;
    animate = true;
}

void CreatureBehaviour::Walk(int32_t state, float velocity)
{
    walkSpeed = std::fabs(velocity);
    walkDirection = velocity < 0.0f ? -1.0f : 1.0f;
    TurnAround(state);
}

void CreatureBehaviour::WalkWith(int32_t state, float speed, float direction)
{
    walkSpeed = speed;
    walkDirection = direction;
    TurnAround(state);
}

void CreatureBehaviour::TurnAround(int32_t state)
{
    motionFlags |= kWalking;
    if (state >= 0)
        walkState = state;
    if (!Face(walkDirection > 0.0f))
        return;
    if (turnState < 0 || !animate)
        return;
    statePlayer->PlayState(turnState, true);
    lockUntil = Time::get_time() + statePlayer->get_StateLength();
    if (!HasOption(kWalkWhileTurning))
        motionFlags |= kTurning;
}

void CreatureBehaviour::Reverse()
{
    if (!HasOption(kReverseAtWalls))
        return;
    walkDirection = -walkDirection;
    TurnAround(-1);
}

void CreatureBehaviour::StopWalking()
{
    motionFlags = 0;
    RestoreGrip();
}

void CreatureBehaviour::RestoreGrip()
{
    if (IsControllable())
        physicsBody->SetGripEnabled(true);
}

bool CreatureBehaviour::IsControllable()
{
    return Object::OperatorBool(physicsBody) && Object::OperatorBool(physicsBody->body) && !HasOption(kNotControllable);
}

bool CreatureBehaviour::get_IsStopped()
{
    return std::fabs(get_Body()->get_velocity().x) < walkSpeed * 0.05f;
}

void CreatureBehaviour::PlayState(int32_t index)
{
    ClearMotionFlags(kWalking);
    if (animate && lockUntil < Time::get_time() && statePlayer->currentIndex != index)
        statePlayer->Play(index);
}

void CreatureBehaviour::ForgetState()
{
    ClearMotionFlags(kWalking);
    statePlayer->currentIndex = -1;
}

bool CreatureBehaviour::Face(bool right)
{
    Ref<RederEngine::Transform> model = get_Model();
    const Vector3 scale = model->get_localScale();
    if ((scale.x > 0.0f) == right)
        return false;
    model->set_localScale({-scale.x, scale.y, scale.z});
    return true;
}

void CreatureBehaviour::LockForTurn()
{
    if (turnState >= 0)
        lockUntil = Time::get_time() + statePlayer->GetStateLength(turnState);
}

bool CreatureBehaviour::get_IsUnlocked()
{
    return lockUntil < Time::get_time();
}

Ref<RederEngine::Rigidbody2D> CreatureBehaviour::get_Body()
{
    return physicsBody->body;
}

Ref<RederEngine::Rigidbody2D> CreatureBehaviour::get_BodyIfAlive()
{
    return Object::OperatorBool(physicsBody) ? physicsBody->body : nullptr;
}

Ref<RederEngine::Transform> CreatureBehaviour::get_Model()
{
    return Cast<RederEngine::Transform>(statePlayer->get_Target());
}

void CreatureBehaviour::Update()
{
    if (!statePlayer->get_enabled())
        physicsBody->SetGripEnabled(true);
    else
    {
        const bool grounded = physicsBody->get_IsGrounded();
        const bool simulated = get_Body()->get_simulated();
        bool rest;
        if (get_IsWalking())
        {
            if (grounded || !simulated)
            {
                if (get_IsTurning())
                {
                    if (lockUntil < Time::get_time())
                        ClearMotionFlags(kTurning);
                    rest = true; // it stands while it turns
                }
                else
                    rest = WalkStep();
            }
            else
                rest = false;
        }
        else
        {
            rest = grounded || !simulated;
            if (get_IsTurning() && lockUntil < Time::get_time())
            {
                ClearMotionFlags(kTurning);
                if (animate)
                    statePlayer->Play(0);
            }
        }
        // Grip comes on at the second update in a row at rest and goes off at once.
        if (rest)
        {
            physicsBody->SetGripEnabled(stuckBefore);
            stuckBefore = true;
        }
        else
        {
            physicsBody->SetGripEnabled(false);
            stuckBefore = false;
        }
    }
    physicsBody->UpdateGround(!HasOption(kNoGroundAlign));
}

bool CreatureBehaviour::WalkStep()
{
    Ref<RederEngine::Rigidbody2D> body = get_Body();
    if (!body->get_simulated())
    {
        Ref<RederEngine::Transform> transform = physicsBody->get_Transform();
        Vector3 position = transform->get_localPosition();
        position.x += Time::get_deltaTime() * walkSpeed * walkDirection;
        transform->set_localPosition(position);
        return UpdateWalkAnimation(walkSpeed);
    }
    const int32_t side = walkDirection > 0.0f ? CharacterBody::kBlockedRight : CharacterBody::kBlockedLeft;
    if (physicsBody->HasContact(side) && HasOption(kReverseAtWalls))
    {
        walkDirection = -walkDirection;
        TurnAround(-1);
    }
    const Vector3 model = get_Model()->get_position();
    const float step = Time::get_fixedDeltaTime();
    const float share = step > 0.0f ? Time::get_deltaTime() / step : 1.0f;
    const float groundSpeed = CharacterMotion::DriveAlongGround(body, physicsBody->GetGroundBody(), true, walkSpeed, physicsBody->footOffset,
                                                                walkAcceleration * share, walkDirection, physicsBody->groundNormal, Vector2{model.x, model.y});
    return UpdateWalkAnimation(std::fabs(body->get_velocity().x - groundSpeed));
}

bool CreatureBehaviour::UpdateWalkAnimation(float speed)
{
    const bool atRest = speed < walkSpeed * 0.05f;
    if (!animate || Time::get_time() <= lockUntil)
        return atRest;
    const int32_t wanted = atRest && !HasOption(kKeepWalkAtRest) ? 0 : walkState;
    const int32_t current = statePlayer->currentIndex;
    if ((atRest && current == walkState) || (!atRest && current != walkState) || current < 0)
        statePlayer->Play(wanted);
    if (wanted == walkState && !HasOption(kKeepAnimationSpeed))
        statePlayer->set_Speed((*statePlayer->GetCurrentState()->entries)[0]->speed * speed);
    return atRest;
}

REDER_CLASS_BEGIN(CreatureBehaviour, "", "CreatureBehaviour")
    REDER_FIELD(physicsBody);
    REDER_FIELD(statePlayer);
    REDER_FIELD(walkAcceleration);
    REDER_FIELD(motionFlags);
    REDER_FIELD(walkSpeed);
    REDER_FIELD(lockUntil);
    REDER_FIELD(walkState);
    REDER_FIELD(turnState);
    REDER_FIELD(options);
    REDER_FIELD(animate);
    REDER_FIELD(walkDirection);
    REDER_FIELD(stuckBefore);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Walk);
    REDER_METHOD(WalkWith);
    REDER_METHOD(TurnAround);
    REDER_METHOD(Reverse);
    REDER_METHOD(StopWalking);
    REDER_METHOD(RestoreGrip);
    REDER_METHOD(IsControllable);
    REDER_METHOD(CanControl);
    REDER_METHOD(get_WalkSpeed);
    REDER_METHOD(set_WalkSpeed);
    REDER_METHOD(get_Velocity);
    REDER_METHOD(get_WalkDirection);
    REDER_METHOD(get_IsWalking);
    REDER_METHOD(get_IsTurning);
    REDER_METHOD(HasMotionFlags);
    REDER_METHOD(ClearMotionFlags);
    REDER_METHOD(IsSlow);
    REDER_METHOD(get_IsStopped);
    REDER_METHOD(ResetWalkState);
    REDER_METHOD(PlayState);
    REDER_METHOD(ForgetState);
    REDER_METHOD(Face);
    REDER_METHOD(LockForTurn);
    REDER_METHOD(Unlock);
    REDER_METHOD(get_IsUnlocked);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_BodyIfAlive);
    REDER_METHOD(get_Model);
    REDER_METHOD(get_PhysicsBody);
    REDER_METHOD(get_StatePlayer);
    REDER_METHOD(HasOption);
    REDER_METHOD(SetOption);
    REDER_METHOD(ClearOptions);
    REDER_METHOD(get_AlignToGround);
    REDER_METHOD(set_AlignToGround);
    REDER_METHOD(Update);
    REDER_METHOD(WalkStep);
    REDER_METHOD(UpdateWalkAnimation);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BasicCreatureBehaviour, "", "BasicCreatureBehaviour")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
