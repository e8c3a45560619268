// What other engine modules ask of the animation module without linking to it: the bone indices
// of a skinned renderer in its Animator's skeleton, the fence of a job over an Animator's pose,
// the registration of the bindings that
// animate their properties, and the evaluators through which a clip animates the fields of a
// script playable. Reached through GetAnimationModuleInterface; null while the animation module
// is not loaded.
#pragma once
#include <cstdint>
#include "engine/objects/ModuleInterfaces.h"
#include "engine/core/NonCopyable.h"
#include "engine/core/jobs/JobTypes.h"

class Animator;
class IAnimationBinding;
class Object;
struct TypeRecord;
namespace System
{
class Object;
}

// Writes a clip's values at a time into the float and bool fields of one script object.
class IAnimatedPropertyEvaluator
{
public:
    virtual ~IAnimatedPropertyEvaluator() = default;
    // A null object is left alone.
    virtual void Evaluate(System::Object* data, float time) = 0;
};

class IAnimation : public NonCopyable
{
public:
    virtual ~IAnimation() = default;
    // The position of each bone path hash in the animator's avatar skeleton; false (with an error
    // at the first miss) when one is missing or the Animator has no such skeleton.
    virtual bool MapBonesToAvatar(Animator& animator, const uint32_t* hashes, int32_t count, int16_t* indices) = 0;
    // The binding serves curves of the type under its custom binding slot.
    virtual void RegisterBinding(const TypeRecord* type, int32_t slot, const IAnimationBinding* binding) = 0;
    // Where a job over the Animator's pose (skinning) keeps its fence, so that the Animator's
    // later work waits for it.
    virtual JobFence* GetAnimatorJobFence(Animator& animator) = 0;
    // The clip's float curves bound to the fields their attributes name in target; null when
    // clip is not an AnimationClip.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object* clip, System::Object* target) = 0;
    // Frees the evaluator (null is fine) and clears the pointer.
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) = 0;
};
