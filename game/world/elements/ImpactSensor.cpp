#include "game/world/elements/ImpactSensor.h"

#include <algorithm>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Collider2D;
using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<RederEngine::Animator> AnimatorAttachment::AttachAtStart(Ref<LevelSpace> space)
{
    instance = CreateInstance(ResolveTarget(space));
    if (instance && startHidden)
        instance->get_gameObject()->SetActive(false);
    return instance;
}

Ref<RederEngine::Animator> AnimatorAttachment::CreateInstance(Ref<Transform> parent)
{
    if (!Object::OperatorBool(prefab))
        return nullptr;
    Ref<RederEngine::Animator> made = GameUtils::InstantiateTyped(prefab);
    Ref<Transform> transform = made->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition({pointX, pointY, 0.0f});
    transform->set_localRotation(localRotation);
    return made;
}

Ref<Transform> AnimatorAttachment::CreateInstanceTransform(Ref<Transform> parent)
{
    Ref<RederEngine::Animator> made = CreateInstance(parent);
    if (made)
        instance = made;
    return made ? made->get_transform() : nullptr;
}

Ref<System::Object> AnimatorAttachment::OnInput(int32_t inputId, Ref<System::Object> value)
{
    AttachedElement::OnInput(inputId, value);
    if (inputId < 4)
        return nullptr;
    const int32_t index = inputId - 4;
    if (!Object::OperatorBool(instance) || !triggers || index >= triggers->get_Length())
    {
        RederEngine::Debug::LogError(Str(("AnimatorAttachment: no trigger for input " + std::to_string(inputId)).c_str()), this);
        return nullptr;
    }
    Ref<RederEngine::GameObject> owner = instance->get_gameObject();
    if (!owner->get_activeSelf())
        owner->SetActive(true);
    instance->SetTrigger((*triggers)[index]);
    return nullptr;
}

void AnimatorAttachment::ApplyPlacement(Ref<Transform> transform)
{
    transform->set_rotation(GetWorldRotation(nullptr));
    transform->set_position(GetWorldPoint(nullptr));
}

void CollisionRelay::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    sensor->OnCollision(collision, true);
}

void ImpactSensor::ctor()
{
    thresholds = System::Array<ImpactThreshold>::New(1);
    (*thresholds)[0] = ImpactThreshold{5.0f, 0};
}

void ImpactSensor::StartInSpace(Ref<LevelSpace> space)
{
    PhysicalBodyElement::StartInSpace(space);
    PrepareThresholds();
    bodyObject->AddComponent<CollisionRelay>()->sensor = this;
}

void ImpactSensor::PrepareThresholds()
{
    for (int32_t i = 0; i < thresholds->get_Length(); ++i)
        (*thresholds)[i].outputId = i;
    std::stable_sort(thresholds->begin(), thresholds->end(), &ImpactSensor::CompareThreshold);
}

int32_t ImpactSensor::OutputFor(float strength)
{
    const ImpactThreshold* first = std::lower_bound(thresholds->begin(), thresholds->end(), strength,
                                                    [](const ImpactThreshold& entry, float s) { return entry.threshold < s; });
    if (first == thresholds->begin())
        return -1;
    return (first - 1)->outputId;
}

void ImpactSensor::OnCollision(Ref<RederEngine::Collision2D> collision, bool entered)
{
    if (!entered)
        return;
    if (!contacts)
        contacts = System::Array<RederEngine::ContactPoint2D>::New(kContactCapacity);
    const Vector2 v = collision->get_relativeVelocity();
    const int32_t count = collision->GetContacts(contacts);
    float strength = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 n = (*contacts)[i].normal;
        const float d = v.x * n.x + v.y * n.y;
        strength = std::max(strength, d * d);
    }
    const int32_t output = OutputFor(strength);
    if (output >= 0)
        ObjectWiring::Fire(this, output, collision);
}

REDER_CLASS_BEGIN(AnimatorAttachment, "", "AnimatorAttachment")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(triggers);
    REDER_FIELD(prefab);
    REDER_FIELD(instance);
    REDER_FIELD(startHidden);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(AttachAtStart);
    REDER_METHOD(CreateInstance);
    REDER_METHOD(CreateInstanceTransform);
    REDER_METHOD(OnInput);
    REDER_METHOD(ApplyPlacement);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(ImpactThreshold, "", "ImpactThreshold")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(threshold);
    REDER_FIELD(outputId);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(CollisionRelay, "", "CollisionRelay")
    REDER_FIELD(sensor);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnCollisionEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ImpactSensor, "", "ImpactSensor")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(thresholds);
    REDER_FIELD(extra);
    REDER_FIELD_ACCESS(contacts, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(PrepareThresholds);
    REDER_METHOD(OnCollision);
    REDER_METHOD(OutputFor);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()
