// Level-logic elements that drive a 2D body through numbered inputs: a steady force, a table of
// body operations, a set of bodies that may ignore each other, and body/transform conversion.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class RigidbodyForceElement final : public PointElement
{
    REDER_CLASS(RigidbodyForceElement, PointElement);
    // Forces of a squared length up to this leave the element off.
    static constexpr float kMinForceSquared = 0.00001f;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Awake() { set_enabled(false); }
    void FixedUpdate();

    RederEngine::Vector3 force;
    Ref<RederEngine::Rigidbody2D> body;
};

class RigidbodyOperationsElement final : public PointElement
{
    REDER_CLASS(RigidbodyOperationsElement, PointElement);
    static constexpr int32_t kLastOperation = 21;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    Ref<RederEngine::Transform> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Transform> value) { reference = value; }
    // A joint from the body to the other, its connected anchor meeting the anchor where both are.
    void JoinTo(Ref<RederEngine::Rigidbody2D> other);

    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> reference;

private:
    Ref<RederEngine::Rigidbody2D> Body();
};

class RigidbodyHashSetElement final : public PointElement
{
    REDER_CLASS(RigidbodyHashSetElement, PointElement);
    void ctor() { members = New<System::Collections::Generic::HashSet<RederEngine::Rigidbody2D>>(); }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Collections::Generic::HashSet<RederEngine::Rigidbody2D>> members;
    bool ignoreMemberCollisions;
    Ref<System::Collections::Generic::List<RederEngine::Collider2D>> newColliders;
    Ref<System::Collections::Generic::List<RederEngine::Collider2D>> memberColliders;
};

class RigidbodyToTransformElement final : public PointElement
{
    REDER_CLASS(RigidbodyToTransformElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    Ref<RederEngine::Transform> get_Reference() { return reference; }
    void set_Reference(Ref<RederEngine::Transform> value) { reference = value; }

    Ref<RederEngine::Transform> reference;
};
