// What the constraint manager needs of a constraint component. The six constraint classes are not
// part of this engine's registered classes; a component that derives from this base and joins the
// manager when enabled is evaluated each frame.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Transform.h"

enum ConstraintKind : int32_t
{
    kConstraintPosition = 1,
    kConstraintRotation = 2,
    kConstraintScale = 3,
    kConstraintParent = 4,
    kConstraintAim = 6, // aim and look-at
};

struct ConstraintSource
{
    PPtr<Transform> sourceTransform;
    float weight;
};

// The stored values of a constraint component (vectors in its own kind's meaning; rotations as
// Euler angles in degrees). Axis masks: bit 0 X, bit 1 Y, bit 2 Z.
struct ConstraintSettings
{
    Vector3f translationAtRest = Vector3f::zero;
    Vector3f rotationAtRest = Vector3f::zero;
    Vector3f scaleAtRest = Vector3f::one;
    Vector3f translationOffset = Vector3f::zero;
    Vector3f rotationOffset = Vector3f::zero;
    Vector3f scaleOffset = Vector3f::one;
    int32_t translationAxes = 7;
    int32_t rotationAxes = 7;
    int32_t scaleAxes = 7;
    Vector3f aimVector = Vector3f(0.0f, 0.0f, 1.0f);
    Vector3f upVector = Vector3f(0.0f, 1.0f, 0.0f);
    Vector3f worldUpVector = Vector3f(0.0f, 1.0f, 0.0f);
    int32_t worldUpType = 0; // 0 scene up, 1 towards the object, 2 the object's rotation, 3 the vector, 4 none
    PPtr<Transform> worldUpObject;
    bool isLookAt = false;
    bool useUpObject = false; // look-at only
    // Parent constraints: one per source, in source order.
    dynamic_array<Vector3f> translationOffsets{kMemAnimation};
    dynamic_array<Vector3f> rotationOffsets{kMemAnimation};
};

class ConstraintBehaviour : public Behaviour
{
    REDER_DECLARE_CLASS(ConstraintBehaviour, Behaviour)
public:
    explicit ConstraintBehaviour(MemLabelId label);

    virtual ConstraintKind GetConstraintKind() const = 0;
    virtual bool IsConstraintActive() const = 0;
    virtual void GetSources(dynamic_array<ConstraintSource>& sources) const = 0;
    virtual float GetWeight() const = 0;
    virtual bool IsLocked() const = 0;
    virtual int32_t GetOffsetMode() const = 0;
    virtual const ConstraintSettings& GetSettings() const = 0;

    void AddToManager() override;
    void RemoveFromManager() override;
    // Active and with at least one source.
    bool IsEvaluable() const;

private:
    friend class ConstraintManager;
    void Gather(); // the manager's pass over its lists
    BehaviourListNode m_ManagerNode;
};
