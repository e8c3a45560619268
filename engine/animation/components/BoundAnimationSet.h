// An animation set bound below one Animator's root: each transform binding to the Transform at its
// path, each float and discrete binding to a component property, the slots of the root's own
// values, and the scene's values at bind time as the defaults evaluation starts from. With the
// constant-sampling optimisation, trailing transform bindings whose constant the scene already
// holds are dropped. The writers put an evaluated value array back into the scene, marking only
// what really changed.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/SkeletonBinding.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/objects/TransformHierarchy.h"

class Transform;

struct DefaultValueSet
{
    ValueArrayConstant* layout; // the first entries of the set's layout
    ValueArray* values;
    const AnimationSet* owner;
};

struct BoundAnimationSet
{
    uint64_t transformCount;
    BoundProperty* transforms; // binding type = the transform attribute
    uint64_t floatCount;
    BoundProperty* floats;
    uint64_t discreteCount;
    BoundProperty* discrete;
    uint64_t objectReferenceCount;
    BoundProperty* objectReferences; // their values follow the discrete ones in the int slots
    uint8_t* exposedScaleFlags;          // per exposed transform: its scale is animated (exposed variant)
    DefaultValueSet* defaults;
    bool constantBindingsDropped;
    int32_t rootPositionSlot; // -1 when no binding animates the root
    int32_t rootRotationSlot;
    int32_t rootScaleSlot;
};

// A humanoid avatar's bones (other than the root itself) are moved by its human pose, so transform
// curves on them stay unbound; avatar may be null.
BoundAnimationSet* BindAnimationSet(const AnimationSetBindings& bindings, Transform& root, const ravidez::AvatarConstant* avatar,
                                    bool allowConstantOptimization, RuntimeBaseAllocator& allocator);
// For an Animator whose hierarchy was reduced: no transform bindings; properties bind below the
// exposed transforms (found through the avatar's skeleton first), and the defaults of the
// transform slots come from the avatar's skeleton pose.
BoundAnimationSet* BindAnimationSetExposed(const AnimationSetBindings& bindings, Transform& root, const ravidez::AvatarConstant* avatar,
                                           const SkeletonBinding& exposed, bool allowConstantOptimization, RuntimeBaseAllocator& allocator);
void DestroyBoundAnimationSet(BoundAnimationSet* bound, RuntimeBaseAllocator& allocator);
// The value slot of the transform binding at the path with the attribute (a rotation given as
// Euler angles shares the rotation slots); -1 when the set has none.
int32_t TransformBindingSlot(const AnimationSetBindings& bindings, uint32_t path, uint32_t attribute);

// Each target hears AwakeAfterLoad (16) once per run of its changed properties, not at all when
// nothing changed. Destroyed targets are skipped.
void WriteFloatProperties(const BoundAnimationSet& bound, const ValueArray& values);
void WriteDiscreteProperties(const BoundAnimationSet& bound, const ValueArray& values);
// Object references are written through their bindings, which report no change.
void WriteObjectReferenceProperties(const BoundAnimationSet& bound, const ValueArray& values);
// Transform writes raise change bits only; the caller offers the hierarchy to the change dispatch
// on the main thread.
void WriteTransformBindings(const BoundAnimationSet& bound, const ValueArray& values, const Transform* excluded, uint64_t extraSystems);
// True when anything changed; skip leaves position and rotation to root motion.
bool WriteRootTransform(const BoundAnimationSet& bound, const ValueArray& values, Transform& root, bool skip, uint64_t extraSystems);
