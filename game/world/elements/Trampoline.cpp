#include "game/world/elements/Trampoline.h"

#include <limits>
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/core/BounceReceiver.h"
#include "game/session/context/GameContext.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Quaternion;
using RederEngine::Vector3;

void TrampolineElement::ctor()
{
    localRotation = Quaternion::get_identity();
    bounceSpeed = 10.0f;
    receiverValue = 0.2f;
}

void TrampolineElement::Build(Ref<RederEngine::GameObject> parentObject)
{
    instance = Spawn(parentObject->get_transform());
    if (!RederEngine::Object::OperatorBool(instance))
        return;
    instance->element = this;
    instance->get_gameObject()->AddComponent<TrampolineLink>()->trampoline = instance;
}

void TrampolineElement::StartInSpace(Ref<LevelSpace>)
{
    // A level restarted in place keeps the copy it built.
    if (!RederEngine::Object::OperatorBool(instance))
        Build(get_gameObject());
}

Ref<TrampolineTrigger> TrampolineElement::Spawn(Ref<RederEngine::Transform> parent)
{
    if (!RederEngine::Object::OperatorBool(prefab))
        return nullptr;
    Ref<TrampolineTrigger> copy = GameUtils::InstantiateTyped(prefab);
    Ref<RederEngine::Transform> placed = copy->get_transform();
    placed->SetParent(RederEngine::Object::OperatorBool(parentOverride) ? parentOverride->get_transform() : parent, false);
    placed->set_localPosition(localPosition);
    placed->set_localRotation(localRotation);
    return copy;
}

Ref<RederEngine::Transform> TrampolineElement::SpawnDisabled(Ref<RederEngine::Transform> parent)
{
    Ref<TrampolineTrigger> copy = Spawn(parent);
    if (!RederEngine::Object::OperatorBool(copy))
        return nullptr;
    copy->set_enabled(false);
    return copy->get_transform();
}

float TrampolineElement::get_LaunchSpeed()
{
    return GameContext::get_Instance()->gravityRootA * bounceSpeed;
}

Ref<RederEngine::Transform> TrampolineElement::get_ReferenceTransform()
{
    return ReferenceOrOwnTransform(this, parentOverride);
}

Vector3 TrampolineElement::get_Position()
{
    return get_ReferenceTransform()->TransformPoint(localPosition);
}

void TrampolineElement::set_Position(Vector3 value)
{
    localPosition = get_ReferenceTransform()->InverseTransformPoint(value);
}

Quaternion TrampolineElement::get_Rotation()
{
    return get_ReferenceTransform()->get_rotation() * localRotation;
}

void TrampolineElement::set_Rotation(Quaternion value)
{
    localRotation = Quaternion::Inverse(get_ReferenceTransform()->get_rotation()) * value;
}

void TrampolineElement::PlaceAtPose(Ref<RederEngine::Transform> transform)
{
    transform->set_position(get_Position());
    transform->set_rotation(get_Rotation());
}

void TrampolineTrigger::ctor()
{
    lastBounce = -std::numeric_limits<float>::infinity(); // the first contact always bounces
}

void TrampolineTrigger::Start()
{
    if (RederEngine::Object::OperatorBool(pool))
        pool->EnsureContainer();
}

void TrampolineTrigger::PlayEffect()
{
    if (RederEngine::Object::OperatorBool(pool))
        if (Ref<PooledEffect> spawned = pool->Spawn(effectIndex, launchFrame, 0.0f, 0.0f, 0.0f); RederEngine::Object::OperatorBool(spawned))
        {
            spawned->get_transform()->set_localRotation(Quaternion::get_identity());
            spawned->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
        }
    if (RederEngine::Object::OperatorBool(effect))
        effect->Play();
}

void TrampolineTrigger::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (other->get_isTrigger() || RederEngine::Time::get_time() - lastBounce < kMinInterval)
        return;
    Ref<RederEngine::Rigidbody2D> body = other->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body) || body->IsKinematic() || body->get_gameObject()->get_layer() == kIgnoredLayer)
        return;
    const Vector3 up = launchFrame->get_upDirection();
    if (RederEngine::Object::OperatorBool(element))
        element->FireOutputAt(1, this);
    PlayEffect();
    lastBounce = RederEngine::Time::get_time();
    Ref<BounceReceiver> receiver = body->get_gameObject()->GetComponent<BounceReceiver>();
    const float value = RederEngine::Object::OperatorBool(element) ? element->receiverValue : 0.0f;
    if (RederEngine::Object::OperatorBool(receiver) && receiver->Accept(true, get_gameObject()->GetComponent<RederEngine::Collider2D>(), value))
    {
        const Vector3 from = launchFrame->get_position();
        receiver->set_Position({from.x + up.x, from.y + up.y, receiver->get_Position().z});
        if (RederEngine::Object::OperatorBool(element))
            element->FireOutputAt(0, this);
    }
    const float speed = RederEngine::Object::OperatorBool(element) ? element->get_LaunchSpeed() : 0.0f;
    body->set_velocity({up.x * speed, up.y * speed});
}

REDER_CLASS_BEGIN(TrampolineLink, "", "TrampolineLink")
    REDER_FIELD(trampoline);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrampolineElement, "", "TrampolineElement")
    REDER_FIELD(localPosition);
    REDER_FIELD(localRotation);
    REDER_FIELD(bounceSpeed);
    REDER_FIELD_ACCESS(instance, kFieldPrivate);
    REDER_FIELD(prefab);
    REDER_FIELD(receiverValue);
    REDER_FIELD(parentOverride);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Build);
    REDER_METHOD(Spawn);
    REDER_METHOD(SpawnDisabled);
    REDER_METHOD(get_LaunchSpeed);
    REDER_METHOD(get_ReferenceTransform);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(get_Rotation);
    REDER_METHOD(set_Rotation);
    REDER_METHOD(PlaceAtPose);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrampolineTrigger, "", "TrampolineTrigger")
    REDER_FIELD(pool);
    REDER_FIELD(effectIndex);
    REDER_FIELD_ACCESS(lastBounce, kFieldPrivate);
    REDER_FIELD(effect);
    REDER_FIELD(launchFrame);
    REDER_FIELD(element);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(PlayEffect);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
