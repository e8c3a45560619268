// The level-element bases: numbered outputs wired to other elements' numbered inputs (a flat wire
// list and an output table), the point element and the targeted element, and the body element
// that joints attach to.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"

class LevelElement;
class LevelRuntime;

// The owner of a group of elements while it places them (the running level, a compound group):
// elements placed "in a space" are expressed against its root.
class LevelSpace
{
    REDER_INTERFACE(LevelSpace);
    virtual Ref<RederEngine::Transform> get_SpaceRoot() = 0;
};

// One wire: to the target's input, on the sender's output.
class LevelConnection final : public System::Object
{
    REDER_CLASS(LevelConnection, System::Object);
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return inputId * 31 + outputId; }

    Ref<LevelElement> target;
    int32_t inputId;
    int32_t outputId;
};

// Wires in authored order.
class LevelConnectionList final : public System::Object
{
    REDER_CLASS(LevelConnectionList, System::Object);
    // Every wire of the output, in order; the last matching wire's reply, null when none matched.
    Ref<System::Object> SendToConnections(int32_t outputId, Ref<System::Object> value);
    Ref<System::Array<LevelConnection>> connections;
};

// One wire list per output position.
class LevelOutputTable final : public System::Object
{
    REDER_CLASS(LevelOutputTable, System::Object);
    Ref<System::Array<LevelConnectionList>> outputs;
};

class LevelElement : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelElement, RederEngine::MonoBehaviour);

    // Firings nested deeper than this are stopped with an error: wiring that feeds an output back
    // into itself would recurse without end.
    static constexpr int32_t kMaxFiringDepth = 64;
    struct Statics
    {
        int32_t firingDepth;
    };

    // The flat wiring: every wire whose output id matches; the last reply.
    Ref<System::Object> FireOutput(int32_t outputId, Ref<System::Object> value);
    // The tabular wiring: every wire of the output position; null past the last output.
    Ref<System::Object> FireOutputAt(int32_t position, Ref<System::Object> value);
    Ref<System::Array<LevelConnection>> GetOutputConnections(int32_t position);
    virtual RederEngine::Quaternion get_Rotation();
    virtual RederEngine::Vector3 get_Position();
    virtual void set_Rotation(RederEngine::Quaternion value);
    virtual void set_Position(RederEngine::Vector3 value);
    // The pose relative to a space (null: none); the base uses its own transform's world pose.
    virtual RederEngine::Quaternion GetSpaceRotation(Ref<LevelSpace> space);
    virtual RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space);
    virtual void SetSpaceRotation(Ref<LevelSpace> space, RederEngine::Quaternion value);
    virtual void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value);
    // A value arriving on an input; the reply goes back to the sender.
    virtual Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value);
    virtual Ref<LevelOutputTable> get_Outputs() { return outputs; }
    virtual Ref<LevelConnectionList> get_Connections() { return connections; }
    virtual void DrawGizmos() {}
    // The level start of the runtime's start-up receivers (the engine's Start takes no arguments).
    // Kinds that need the runtime itself override this; the default starts in the level as a space.
    virtual void StartInLevel(Ref<LevelRuntime> runtime);
    // The level start within a space: the running level, or the level a compound was placed in.
    virtual void StartInSpace(Ref<LevelSpace> space) { (void)space; }
    // A constant text per element class; none by default.
    virtual Ref<System::String> get_ClassText() { return nullptr; }
    virtual void set_Outputs(Ref<LevelOutputTable> value) { outputs = value; }
    virtual void set_Connections(Ref<LevelConnectionList> value) { connections = value; }
    // Adds a wire to the flat list (for elements made in code).
    void Connect(int32_t outputId, const Ref<LevelElement>& target, int32_t inputId);

    // The stored wiring that the getters answer; kinds may answer their own instead.
    Ref<LevelConnectionList> connections;
    Ref<LevelOutputTable> outputs;
};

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
