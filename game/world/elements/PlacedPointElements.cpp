#include "game/world/elements/PlacedPointElements.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"

RederEngine::Quaternion RotatedPointElement::GetWorldRotation(Ref<LevelSpace> space)
{
    return GetReferenceTransform(space)->get_rotation() * localRotation;
}

void RotatedPointElement::SetWorldRotation(Ref<LevelSpace> space, RederEngine::Quaternion rotation)
{
    localRotation = RederEngine::Quaternion::Inverse(GetReferenceTransform(space)->get_rotation()) * rotation;
}

void AttachedElement::SetTarget(Ref<LevelSpace> space, Ref<ObjectOperationsElement> value)
{
    if (RederEngine::Object::CompareEngineObjects(value.Get(), target.Get()))
        return;
    const RederEngine::Vector3 position = GetSpacePosition(space);
    const RederEngine::Quaternion rotation = GetSpaceRotation(space);
    target = value;
    SetSpacePosition(space, position);
    SetSpaceRotation(space, rotation);
}

void AttachedElement::AttachToParentOf(Ref<RederEngine::Component> component)
{
    target = RederEngine::Object::OperatorBool(component) ? component->get_gameObject()->GetComponentInParent<ObjectOperationsElement>() : nullptr;
}

Ref<RederEngine::Transform> AttachedElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(target))
        return target->targetTransform;
    return TargetedElement::ResolveTransform(this, space);
}

Ref<RederEngine::Transform> AttachedElement::ResolveTarget(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(target))
        return target->targetTransform;
    return space->get_SpaceRoot();
}

Ref<RederEngine::Transform> ParentedElement::ResolveParent(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(parent))
        return parent;
    return space->get_SpaceRoot();
}

void ParentedElement::SetParent(Ref<LevelSpace> space, Ref<RederEngine::Transform> value)
{
    if (RederEngine::Object::CompareEngineObjects(value.Get(), parent.Get()))
        return;
    const RederEngine::Vector3 position = GetWorldPoint(space);
    const RederEngine::Quaternion rotation = GetWorldRotation(space);
    parent = value;
    SetWorldPoint(space, position);
    SetWorldRotation(space, rotation);
}

Ref<RederEngine::Transform> ParentedElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    if (RederEngine::Object::OperatorBool(parent))
        return parent;
    return TargetedElement::ResolveTransform(this, space);
}

REDER_CLASS_BEGIN(RotatedPointElement, "", "RotatedPointElement")
    REDER_FIELD(localRotation);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetWorldRotation);
    REDER_METHOD(SetWorldRotation);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AttachedElement, "", "AttachedElement")
    REDER_FIELD(target);
    REDER_METHOD(get_Target);
    REDER_METHOD(set_Target);
    REDER_METHOD(SetTarget);
    REDER_METHOD(AttachToParentOf);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(ResolveTarget);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParentedElement, "", "ParentedElement")
    REDER_FIELD(parent);
    REDER_METHOD(get_Parent);
    REDER_METHOD(ResolveParent);
    REDER_METHOD(SetParent);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(AssignParent);
REDER_CLASS_END()
