// Evaluates every enabled constraint once per frame in "PreLateUpdate/ConstraintManagerUpdate":
// orders them so each runs after the constraints it depends on (parents before children, sources
// before their users), evaluates each group of independent constraints as one parallel job and
// writes the results into the transforms' local values, marking only real changes.
#pragma once
#include <cstdint>
#include "engine/animation/constraints/ConstraintBehaviour.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Quaternion.h"

// One constraint's input to the evaluation job: the values of its kind and the world values of its
// sources, read on the main thread after the previous group was written.
struct ConstraintJobRecord
{
    struct SourceWorld
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale; // lossy scale
    };

    int32_t kind;
    Vector3f translationAtRest, rotationAtRest, scaleAtRest;
    Vector3f translationOffset, rotationOffset, scaleOffset;
    float weight;
    int32_t translationAxes, rotationAxes, scaleAxes;
    Vector3f aimVector, upVector, worldUpVector;
    int32_t worldUpType;
    bool hasWorldUpObject;
    Vector3f worldUpPosition;
    Quaternionf worldUpRotation;
    dynamic_array<SourceWorld> sources{kMemTempJobAlloc};
    dynamic_array<float> weights{kMemTempJobAlloc};
    dynamic_array<Vector3f> translationOffsets{kMemTempJobAlloc};
    dynamic_array<Vector3f> rotationOffsets{kMemTempJobAlloc};
    // The constrained transform.
    TransformAccess constrained;
    Vector3f ownWorldPosition;
    Vector3f localPosition, localScale;
    Quaternionf localRotation;
    bool hasParent;
    Matrix4x4f parentWorldToLocal;
    Quaternionf parentWorldRotation;
    dynamic_array<Vector3f> ancestorScales{kMemTempJobAlloc}; // local scales from the parent up
};

struct ConstraintResult
{
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    Vector3f scale = Vector3f::one;
    int32_t flags = 0; // bit 0 position, bit 1 rotation, bit 2 scale
};

class ConstraintManager : public BaseBehaviourManager
{
public:
    ConstraintManager();
    ~ConstraintManager() override;
    void Update() override;

    // The worker function over one record.
    static void EvaluateConstraint(const ConstraintJobRecord& record, ConstraintResult& result);

private:
    friend class ConstraintBehaviour;
    struct Entry
    {
        int32_t depth;
        ConstraintBehaviour* constraint;
    };
    void BuildRecord(ConstraintBehaviour& constraint, ConstraintJobRecord& record) const;

    dynamic_array<Entry> m_Gathered{kMemAnimation};
    JobFence m_Fence;
};

ConstraintManager& GetConstraintManager();
// The player's start-up: makes sure the manager exists and its step is installed.
void InitializeConstraintModule();
// The player-loop step.
void ConstraintManagerUpdate();
