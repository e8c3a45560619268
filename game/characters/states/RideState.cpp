#include "game/characters/states/RideState.h"

#include "game/characters/core/Character.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/body/DamageSource.h"
#include "game/characters/body/CharacterBody.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/pose/PoseRendererLink.h"
#include "game/characters/states/MoveTargetState.h"

using RederEngine::Object;
using RederEngine::Time;

void RideState::ctor()
{
    flags = kSteerByWalk;
    mountAnimState = -1;
}

Ref<RederEngine::GameObject> RideState::get_LayerTarget()
{
    return Object::OperatorBool(layerObject) ? layerObject->get_gameObject() : get_gameObject();
}

bool RideState::Mount(Ref<CharacterState> mountState, Ref<System::ActionOf<float>> onDamage)
{
    if (get_enabled() || Time::get_time() < changeTime + kRemountDelay)
        return false;
    if (!character->TryChangeState(this))
        return false;
    if (character->AlertChanged)
        character->AlertChanged->Invoke(character, true);
    mount = nullptr;
    if (HasFlag(kShareHealth))
    {
        Ref<HealthMeter> own = character->health;
        Ref<HealthMeter> shared = mountState->character->health;
        own->set_max(shared->get_max());
        own->set_value(shared->get_value());
        healthShare = HealthChangedHandler::FromLambda([shared](Ref<HealthMeter> rider, float) { shared->set_value(rider->get_value()); });
        own->add_Changed(healthShare);
    }
    mount = mountState;
    if (Object::OperatorBool(poseLink))
    {
        poseLink->SetActive(true);
        // A pose link needs a pose player on the mount: another kind is a scene error.
        Ref<PoseAnimStatePlayer> mountPlayer = Cast<PoseAnimStatePlayer>(mountState->character->get_AnimStatePlayer());
        poseLink->mirror = As<PoseMeshRenderer>(mountPlayer->get_PoseTarget());
    }
    set_enabled(true);
    damageCallback = onDamage;
    Ref<RederEngine::GameObject> layered = get_LayerTarget();
    savedLayer = layered->get_layer();
    layered->set_layer(mountState->get_gameObject()->get_layer());
    if (mountAnimState >= 0)
    {
        Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
        player->Play(mountAnimState);
        changeTime = Time::get_time() + player->get_StateLength() - 1.5f * Time::get_deltaTime();
    }
    else
        changeTime = Time::get_time();
    return true;
}

bool RideState::UpdateState()
{
    if (Time::get_time() < changeTime)
        return true;
    character->get_AnimStatePlayer()->Play(0);
    return false;
}

void RideState::Update()
{
    Ref<CreatureBehaviour> body = character->body;
    if (HasFlag(kSteerByWalk))
    {
        if (Object::OperatorBool(mover))
        {
            mover->SetSteering(steerX);
            mover->target.point.y = steerY;
        }
        else
            body->WalkWith(-1, character->walkSpeed, steerX);
    }
    else
        CharacterMotion::Drive(body->get_Body(), nullptr, character->walkSpeed, {0.0f, 0.0f}, body->walkAcceleration, 1.0f, {-steerY, steerX});
    if (character->IsDead())
        Relay(10000.0f);
}

void RideState::Dismount()
{
    if (healthShare)
    {
        character->health->remove_Changed(healthShare);
        healthShare = nullptr;
    }
    if (Object::OperatorBool(poseLink))
    {
        Ref<PoseMeshRenderer> mirror = poseLink->mirror;
        if (Object::OperatorBool(mirror) && mirror->get_IsVisible())
            mirror->set_enabled(true);
        poseLink->mirror = nullptr;
        poseLink->SetActive(false);
    }
    set_enabled(false);
    if (Object::OperatorBool(mover))
        mover->Stop();
    damageCallback = nullptr;
    changeTime = Time::get_time();
    get_LayerTarget()->set_layer(savedLayer);
}

Ref<System::Object> RideState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 0 && HasFlag(kInputSteersX))
        steerX = Unbox<float>(value);
    else if (inputId == 1 && HasFlag(kInputSteersY))
        steerY = Unbox<float>(value);
    return nullptr;
}

void RideState::SetMountAnimState(float value)
{
    mountAnimState = static_cast<int32_t>(std::nearbyint(value));
}

bool RideState::PressAction(int32_t button)
{
    if (button == 2)
    {
        Ref<CharacterBody> physics = character->body->get_PhysicsBody();
        if (Object::OperatorBool(physics) && physics->get_CanReleaseWall())
            return true;
    }
    if (!actionReceivers || button < 0 || button >= actionReceivers->get_Length())
        return false;
    Ref<IRideActionReceiver> receiver = As<IRideActionReceiver>((*actionReceivers)[button]);
    return receiver ? receiver->PerformAction() : false;
}

void RideState::Relay(float amount)
{
    if (damageCallback)
        damageCallback->Invoke(amount);
}

void RideState::RelayHit(bool flag)
{
    if (flag)
        Relay(1.0f);
}

void RideState::RelayKill()
{
    Relay(100000.0f);
}

void RideState::RelayKillByCollision(Ref<RederEngine::Collision2D> collision, bool flag)
{
    if (flag && !collision->get_collider()->get_isTrigger())
        Relay(100000.0f);
}

void RideState::RelayDamage(Ref<DamageSource> source)
{
    Relay(source->get_Damage());
}

void CurvedRideState::EnsureCurves()
{
    if (curves && curves->get_Length() == 2)
        return;
    Ref<System::Array<RederEngine::AnimationCurve>> sized = System::Array<RederEngine::AnimationCurve>::New(2);
    const int32_t kept = curves ? std::min(curves->get_Length(), 2) : 0;
    for (int32_t i = 0; i < 2; ++i)
        (*sized)[i] = i < kept ? (*curves)[i] : CreateDefaultCurve();
    curves = sized;
}

Ref<RederEngine::AnimationCurve> CurvedRideState::CreateDefaultCurve()
{
    Ref<System::Array<RederEngine::Keyframe>> keys = System::Array<RederEngine::Keyframe>::New(2);
    (*keys)[0] = RederEngine::Keyframe(-1.0f, -1.0f, 1.0f, 1.0f);
    (*keys)[1] = RederEngine::Keyframe(1.0f, 1.0f, 1.0f, 1.0f);
    return New<RederEngine::AnimationCurve>(keys);
}

Ref<System::Object> CurvedRideState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    const float v = (*curves)[inputId]->Evaluate(Unbox<float>(value));
    if (inputId == 1 && HasFlag(kInputSteersY))
        steerY = v;
    else if (inputId == 0 && HasFlag(kInputSteersX))
        steerX = v;
    return nullptr;
}

void RideState::OnDrawGizmos()
{
    Ref<RederEngine::Transform> model = character->get_Model();
    RederEngine::Gizmos::set_color({0.0f, 1.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawCube(model->TransformPoint(seatOffset), {0.2f, 0.2f, 0.2f});
    RederEngine::Gizmos::set_color({1.0f, 1.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawCube(model->TransformPoint(dismountOffset), {0.2f, 0.2f, 0.2f});
}

REDER_CLASS_BEGIN(IRideActionReceiver, "", "IRideActionReceiver")
    REDER_METHOD(PerformAction);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RideState, "", "RideState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_METHOD(OnDrawGizmos);
    REDER_FIELD(priority);
    REDER_FIELD(damageCallback);
    REDER_FIELD(seatOffset);
    REDER_FIELD(dismountOffset);
    REDER_FIELD(steerX);
    REDER_FIELD(steerY);
    REDER_FIELD(flags);
    REDER_FIELD(mountAnimState);
    REDER_FIELD(poseLink);
    REDER_FIELD(layerObject);
    REDER_FIELD(mount);
    REDER_FIELD(mover);
    REDER_FIELD(actionReceivers);
    REDER_FIELD(changeTime);
    REDER_FIELD(savedLayer);
    REDER_FIELD(healthShare);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(Mount);
    REDER_METHOD(Dismount);
    REDER_METHOD(HandleInput);
    REDER_METHOD(SetMountAnimState);
    REDER_METHOD(PressAction);
    REDER_METHOD(RelayHit);
    REDER_METHOD(RelayKill);
    REDER_METHOD(RelayKillByCollision);
    REDER_METHOD(RelayDamage);
    REDER_METHOD(HasFlag);
    REDER_METHOD(SetFlag);
    REDER_METHOD(get_SeatOffset);
    REDER_METHOD(set_SeatOffset);
    REDER_METHOD(get_DismountOffset);
    REDER_METHOD(set_DismountOffset);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CurvedRideState, "", "CurvedRideState")
    REDER_FIELD(curves);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(EnsureCurves);
    REDER_METHOD(CreateDefaultCurve);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
