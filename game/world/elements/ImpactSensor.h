#pragma once
#include "api/animation/Animation.h"
#include "api/core/math/Color.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/elements/PhysicalBodyElement.h"
#include "game/world/elements/PlacedPointElements.h"

class ImpactSensor;

// Instantiates an animator prefab under its target at level start; input 4 and up sets trigger
// id - 4 (activating a hidden instance first).
class AnimatorAttachment final : public AttachedElement
{
    REDER_CLASS(AnimatorAttachment, AttachedElement);
    void StartInSpace(Ref<LevelSpace> space) override { AttachAtStart(space); }
    // The level start: the instance under the resolved target, hidden when asked.
    Ref<RederEngine::Animator> AttachAtStart(Ref<LevelSpace> space);
    Ref<RederEngine::Animator> CreateInstance(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> CreateInstanceTransform(Ref<RederEngine::Transform> parent);
    // Without an instance, or past the triggers, the input is logged and ignored.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void ApplyPlacement(Ref<RederEngine::Transform> transform);

    Ref<System::Array<System::String>> triggers;
    Ref<RederEngine::Animator> prefab;
    Ref<RederEngine::Animator> instance;
    bool startHidden;
};

struct ImpactThreshold
{
    float threshold;
    int32_t outputId;
};
REDER_VALUE_TYPE(ImpactThreshold);

// Forwards its body object's collisions to the sensor.
class CollisionRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CollisionRelay, RederEngine::MonoBehaviour);
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);

    Ref<ImpactSensor> sensor;
};

// The strength of an entering collision (the largest squared normal speed over its contacts)
// fires the output of the largest threshold strictly below it, with the collision. The collisions
// are those of its body object, so its body prefab carries the shape that is struck.
class ImpactSensor final : public PhysicalBodyElement
{
    REDER_CLASS(ImpactSensor, PhysicalBodyElement);
    static constexpr int32_t kContactCapacity = 8;
    void ctor();
    void StartInSpace(Ref<LevelSpace> space) override;
    // Output ids become the authored positions, then the thresholds are sorted ascending.
    void PrepareThresholds();
    static bool CompareThreshold(const ImpactThreshold& a, const ImpactThreshold& b) { return a.threshold < b.threshold; }
    void OnCollision(Ref<RederEngine::Collision2D> collision, bool entered);
    // -1 when no threshold lies below the strength.
    int32_t OutputFor(float strength);
    Ref<RederEngine::Object> get_Extra() { return extra; }
    void set_Extra(Ref<RederEngine::Object> value) { extra = value; }

    Ref<System::Array<ImpactThreshold>> thresholds;
    Ref<RederEngine::Object> extra;
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts;
};
