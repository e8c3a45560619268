#include "game/world/elements/LaunchPad.h"

#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/wiring/ObjectWiring.h"
#include "game/characters/core/AnimStatePlayer.h"

using RederEngine::Collider2D;
using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

bool LaunchReceiverRelay::OnLaunch(Ref<LaunchPad> pad, bool kindLaunch, Ref<Collider2D> collider, float delay)
{
    return Target()->OnLaunch(pad, kindLaunch, collider, delay);
}

Vector3 LaunchReceiverRelay::get_Position()
{
    return Target()->get_Position();
}

void LaunchReceiverRelay::set_Position(Vector3 value)
{
    Target()->set_Position(value);
}

void LaunchPad::OnTriggerEnter2D(Ref<Collider2D> collider)
{
    Ref<Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!Object::OperatorBool(body) || body->IsKinematic())
        return;
    const float now = RederEngine::Time::get_time();
    if (now < lastLaunch + kCooldown)
        return;
    const bool kindLaunch = ObjectWiring::RelatesToKind(collider, launchKind);
    if (!kindLaunch && collider->get_isTrigger())
        return;
    float speed = kindLaunch ? kindLaunchSpeed : launchSpeed;
    Ref<ILaunchReceiver> receiver = ObjectWiring::FindInterface<ILaunchReceiver>(body->get_gameObject());
    if (receiver && !receiver->OnLaunch(this, kindLaunch, collider, reactionDelay))
        return;
    if (Object::OperatorBool(padAnimator))
        padAnimator->PlayStateVariant(kindLaunch ? kindAnimState : launchAnimState);
    const Vector3 up3 = launchPoint->get_upDirection();
    const Vector2 up{up3.x, up3.y};
    const Vector3 at = launchPoint->get_position();
    body->set_position(Vector2{at.x, at.y} + up * kHeight);
    const float mass = body->get_mass();
    if (speed * mass > maxImpulse)
        speed = maxImpulse / mass;
    body->set_velocity(up * speed);
    if (kindLaunch && Object::OperatorBool(launchEffects))
    {
        const Vector3 local = launchPoint->get_localPosition();
        Ref<PooledEffect> effect = launchEffects->Spawn(launchEffectIndex, launchPoint->get_parent(), local.x, local.y, local.z);
        if (Object::OperatorBool(effect))
            effect->get_transform()->set_rotation(launchPoint->get_rotation());
    }
    lastLaunch = now;
    if (Launched)
        Launched->Invoke(kindLaunch, body);
}

void LaunchPad::SetActive(bool on)
{
    Ref<Collider2D> trigger = GetComponent<Collider2D>();
    if (Object::OperatorBool(trigger))
        trigger->set_enabled(on);
    if (!on)
        lastLaunch = RederEngine::Time::get_time();
}

void LaunchPad::Prepare()
{
    if (Object::OperatorBool(launchEffects))
        launchEffects->EnsureContainer();
}

float LaunchPad::ApexHeight(float v)
{
    return v * v * -0.5f / RederEngine::Physics2D::get_gravity().y;
}

void LaunchPad::DrawGizmos()
{
    if (!Object::OperatorBool(launchPoint))
        return;
    const Vector3 from = launchPoint->get_position();
    RederEngine::Gizmos::set_color({0.0f, 1.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawLine(from, from + Vector3{0.0f, ApexHeight(launchSpeed), 0.0f});
    RederEngine::Gizmos::set_color({1.0f, 0.5f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawLine(from, from + Vector3{0.0f, ApexHeight(kindLaunchSpeed), 0.0f});
}

REDER_CLASS_BEGIN(LaunchHandler, "", "LaunchHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ILaunchReceiver, "", "ILaunchReceiver")
    REDER_METHOD(OnLaunch);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LaunchReceiverRelay, "", "LaunchReceiverRelay")
    REDER_IMPLEMENTS(ILaunchReceiver);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnLaunch);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LaunchPad, "", "LaunchPad")
    REDER_FIELD(lastLaunch);
    REDER_FIELD(padAnimator);
    REDER_FIELD(launchAnimState);
    REDER_FIELD(kindAnimState);
    REDER_FIELD(launchSpeed);
    REDER_FIELD(kindLaunchSpeed);
    REDER_FIELD(maxImpulse);
    REDER_FIELD(launchKind);
    REDER_FIELD(launchPoint);
    REDER_FIELD(Launched);
    REDER_FIELD(reactionDelay);
    REDER_FIELD(launchEffects);
    REDER_FIELD(launchEffectIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(SetActive);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Height);
    REDER_METHOD(ApexHeight);
    REDER_METHOD(DrawGizmos);
REDER_CLASS_END()
