// The shared vocabulary of the clips one Animator plays: every unique curve binding of the clips
// gets one slot of one value kind (float, int, position, rotation, scale), and each clip a table
// from slot to its own curve index (-1 when it has none). Transform bindings with the same
// constant value in every clip are kept apart after the animated ones, with their values, so the
// binder can leave those transforms alone.
#pragma once
#include <cstdint>
#include "engine/animation/AnimationBinding.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/animation/runtime/ValueArray.h"

class AnimationClip;

// What a transform binding's attribute animates.
inline constexpr uint32_t kTransformPositionAttribute = 1;
inline constexpr uint32_t kTransformRotationAttribute = 2;
inline constexpr uint32_t kTransformScaleAttribute = 3;
inline constexpr uint32_t kTransformEulerAttribute = 4;

// One clip's tables; all null for a missing clip or one without a muscle clip.
struct AnimationSetClip
{
    AnimationClip* clip;
    uint32_t evaluatedCurveCount; // leading curves evaluation must compute
    int16_t* positionCurves;
    int16_t* quaternionCurves;
    int16_t* eulerCurves;
    int16_t* eulerOrders;
    int16_t* scaleCurves;
    int16_t* floatCurves;
    int16_t* intCurves;
    int16_t* intIsObjectReference;
    const dynamic_array<PPtr<Object>>* objectReferenceMapping;
};

struct AnimationSet
{
    uint32_t clipCount;
    AnimationSetClip* clips;
    ValueArrayConstant* values;
    int32_t gravityWeightSlot; // float slot of "GravityWeight", -1 when absent
    int32_t objectReferenceStride;
    uint8_t anyRootMotion;
};

struct TransformBindingKey
{
    uint32_t path;
    uint32_t attribute;
};

struct AnimationSetBindings
{
    uint64_t floatBindingCount;
    GenericBinding* floatBindings;
    uint64_t discreteBindingCount;
    GenericBinding* discreteBindings;
    uint64_t objectReferenceBindingCount;
    GenericBinding* objectReferenceBindings;
    int64_t animatedTransformCount;
    uint64_t transformBindingCount;
    TransformBindingKey* transformBindings;
    uint64_t constantValueCount;
    float* constantValues;
    AnimationSet* animationSet;
};

AnimationSetBindings* CreateAnimationSetBindings(const AnimationClipList& clips, RuntimeBaseAllocator& allocator);
// Null clips are allowed; a clip with more curves than its int16 tables can index is left out
// with an error.
AnimationSetBindings* BuildAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, RuntimeBaseAllocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, RuntimeBaseAllocator& allocator);

bool IsTransformBinding(const GenericBinding& binding);
// 4 for a quaternion, 3 for position, scale and Euler angles, 1 for anything else.
int32_t CurveCountOfAttribute(const GenericBinding& binding);
int32_t CurveCountOfTransformAttribute(uint32_t attribute);
