// Point elements that also carry a rotation relative to their reference, and the ones attached to
// a body element: their reference is the body's transform while the body element is alive.
#pragma once
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class RotatedPointElement : public PointElement
{
    REDER_CLASS(RotatedPointElement, PointElement);
    void ctor() { localRotation = RederEngine::Quaternion::get_identity(); }
    virtual RederEngine::Quaternion GetWorldRotation(Ref<LevelSpace> space);
    virtual void SetWorldRotation(Ref<LevelSpace> space, RederEngine::Quaternion rotation);
    RederEngine::Quaternion GetSpaceRotation(Ref<LevelSpace> space) override { return GetWorldRotation(space); }
    void SetSpaceRotation(Ref<LevelSpace> space, RederEngine::Quaternion value) override { SetWorldRotation(space, value); }

    RederEngine::Quaternion localRotation;
};

class AttachedElement : public RotatedPointElement
{
    REDER_CLASS(AttachedElement, RotatedPointElement);
    Ref<ObjectOperationsElement> get_Target() { return target; }
    void set_Target(Ref<ObjectOperationsElement> value) { SetTarget(nullptr, value); }
    // Keeps the world pose, re-expressed against the new target.
    void SetTarget(Ref<LevelSpace> space, Ref<ObjectOperationsElement> value);
    // The first body element on the component's object or above it; the pose is not kept.
    void AttachToParentOf(Ref<RederEngine::Component> component);
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    // The target's transform, else the space's root; with neither this is a null reference.
    Ref<RederEngine::Transform> ResolveTarget(Ref<LevelSpace> space);

    Ref<ObjectOperationsElement> target;
};

// A point element relative to any transform the designer picks.
class ParentedElement : public RotatedPointElement
{
    REDER_CLASS(ParentedElement, RotatedPointElement);
    // As stored, destroyed or not.
    Ref<RederEngine::Transform> get_Parent() { return parent; }
    // The live parent, else the space's root; with neither this is a null reference.
    Ref<RederEngine::Transform> ResolveParent(Ref<LevelSpace> space);
    // Keeps the world pose, re-expressed against the new parent.
    void SetParent(Ref<LevelSpace> space, Ref<RederEngine::Transform> value);
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    // The element moves with the new parent.
    void AssignParent(Ref<RederEngine::Transform> value) { parent = value; }

    Ref<RederEngine::Transform> parent;
};
