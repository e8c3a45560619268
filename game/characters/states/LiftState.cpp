#include "game/characters/states/LiftState.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/body/BodyControl.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/characters/body/TriggerPairRelay.h"
#include "game/characters/core/Character.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CreatureBehaviour.h"

using RederEngine::Object;

void LiftState::Start()
{
    if (zoneRelay)
        zoneRelay->onEnter = System::ActionOf<RederEngine::Collider2D>::Bind(Ref<LiftState>(this), &LiftState::OnZoneContact);
}

bool LiftState::IsHeld()
{
    return !character->body->IsControllable();
}

bool LiftState::TryStart()
{
    if (IsHeld())
        return false;
    character->get_AnimStatePlayer()->Play(enterAnimation);
    moveStarted = false;
    return true;
}

void LiftState::OnZoneContact(Ref<RederEngine::Collider2D> collider)
{
    if (!collider->get_isTrigger())
        return;
    Ref<LiftZone> zone = collider->GetComponent<LiftZone>();
    if (!Object::OperatorBool(zone))
        return;
    boost = zone->boost;
    boostUntil = RederEngine::Time::get_time() + RederEngine::Time::get_deltaTime() * kBoostFrames;
}

float LiftState::TargetSpeed()
{
    float target = speedCurve->Evaluate(walkState->get_Target().get_WorldPoint().y);
    if (boostUntil >= RederEngine::Time::get_time())
        target += boost;
    return target;
}

bool LiftState::UpdateState()
{
    if (IsHeld())
        return false;
    Ref<RederEngine::Rigidbody2D> body = character->body->get_Body();
    BodyControl::LiftToVerticalSpeed(body, TargetSpeed(), maxLift);
    if (!std::isnan(walkState->get_Target().get_WorldPoint().x))
        walkState->MoveToward(moveStarted, moveSpeed, moveAcceleration);
    character->FaceDirection(body->get_velocity().x);
    return true;
}

REDER_CLASS_BEGIN(LiftZone, "", "LiftZone")
    REDER_FIELD(boost);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LiftState, "", "LiftState")
    REDER_FIELD(speedCurve);
    REDER_FIELD(maxLift);
    REDER_FIELD(walkState);
    REDER_FIELD(enterAnimation);
    REDER_FIELD(moveSpeed);
    REDER_FIELD(moveAcceleration);
    REDER_FIELD_ACCESS(boost, kFieldPrivate);
    REDER_FIELD_ACCESS(boostUntil, kFieldPrivate);
    REDER_FIELD(zoneRelay);
    REDER_FIELD_ACCESS(moveStarted, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(OnZoneContact);
    REDER_METHOD(TargetSpeed);
REDER_CLASS_END()
