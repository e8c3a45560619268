// The bases of level elements: with a point, standing for a body, or acting on one.
// Defined in game/world/level/ObjectOperationsElement.cpp, where the level runtime is known.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/LevelElement.h"

class LevelElement;

// A level element whose point (x, y; z only where a kind stores one) sits in a reference
// transform's local space.
class PointElement : public LevelElement
{
    REDER_CLASS(PointElement, LevelElement);

    RederEngine::Vector3 get_LocalPoint() { return {pointX, pointY, get_Z()}; }
    void set_LocalPoint(RederEngine::Vector3 p);
    // The space's root with a space, else the element's own transform.
    virtual Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space);
    virtual float get_Z() { return 0.0f; }
    virtual void set_Z(float value) { (void)value; }
    virtual RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> space);
    virtual void SetWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 world);
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space) override { return GetWorldPoint(space); }
    void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value) override { SetWorldPoint(space, value); }

    float pointX;
    float pointY;
};

// The element that stands for a 2D body: attachments and joints refer to it, and at level start it
// publishes its transform (output 0) and body (output 1) and prepares its dependents.
class ObjectOperationsElement : public LevelElement
{
    REDER_CLASS(ObjectOperationsElement, LevelElement);

    Ref<RederEngine::Rigidbody2D> get_Body() { return body; }
    Ref<RederEngine::Transform> get_TargetTransform() { return targetTransform; }
    // Only a transform of the element's own object; another one is an invalid operation.
    void set_TargetTransform(Ref<RederEngine::Transform> value);
    bool get_HasBody();
    void set_HasBody(bool value);
    Ref<System::Object> GetSlotValue(int32_t slot);
    RederEngine::Vector3 get_LocalPosition() { return targetTransform->get_localPosition(); }
    void set_LocalPosition(RederEngine::Vector3 value) { targetTransform->set_localPosition(value); }
    void Prepare(Ref<LevelSpace> space);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::String> DisplayName();
    void Awake();

    Ref<RederEngine::Rigidbody2D> body;
    Ref<System::Array<RederEngine::Component>> dependents;
    Ref<RederEngine::Transform> targetTransform;
};

// A component a body element prepares at level start.
class BodyDependent
{
    REDER_INTERFACE(BodyDependent);
    virtual void PrepareDependent(Ref<LevelSpace> space, Ref<System::String> name) = 0;
    virtual Ref<System::String> get_DependentName() = 0;
};

// A level element acting on another element's body.
class TargetedElement : public LevelElement
{
    REDER_CLASS(TargetedElement, LevelElement);

    // The space's root while the space is given, else the element's own transform.
    static Ref<RederEngine::Transform> ResolveTransform(const Ref<LevelElement>& element, const Ref<LevelSpace>& space);
    // The reference's transform while it is alive, else the element's own.
    static Ref<RederEngine::Transform> ReferenceOrOwnTransform(const Ref<LevelElement>& element, const Ref<RederEngine::Component>& reference);
    // The pose of a targeted element is the pose of its point.
    RederEngine::Quaternion GetSpaceRotation(Ref<LevelSpace>) override { return RederEngine::Quaternion::get_identity(); }
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace>) override { return {0.0f, 0.0f, 0.0f}; }
    void SetSpaceRotation(Ref<LevelSpace>, RederEngine::Quaternion) override {}
    void SetSpacePosition(Ref<LevelSpace>, RederEngine::Vector3) override {}
    RederEngine::Quaternion get_Rotation() override { return GetSpaceRotation(nullptr); }
    RederEngine::Vector3 get_Position() override { return GetSpacePosition(nullptr); }
    void set_Rotation(RederEngine::Quaternion value) override { SetSpaceRotation(nullptr, value); }
    void set_Position(RederEngine::Vector3 value) override { SetSpacePosition(nullptr, value); }
    Ref<System::String> Describe();
};
