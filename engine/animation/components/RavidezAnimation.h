// The animation module's answer to other engine modules (IAnimation): bone lookups in an
// Animator's avatar skeleton, the registration of their animation bindings and the evaluators of
// script playables' animated fields. Published while the module is loaded.
#pragma once
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/animation/runtime/AvatarConstant.h"

class Object;

// indices[i] = the node of hashes[i] in the avatar's skeleton, up to the first miss (-1), which
// logs an error naming the avatar ("NULL" without one). False without a skeleton, for an Animator
// that animates its transforms directly, or on a miss; a count of 0 is true.
bool MapBonesToAvatarSkeleton(bool hasTransformHierarchy, const ravidez::AvatarConstant* avatar, const Object* avatarObject,
                              const uint32_t* hashes, int32_t count, int16_t* indices);

class RavidezAnimation final : public IAnimation
{
public:
    bool MapBonesToAvatar(Animator& animator, const uint32_t* hashes, int32_t count, int16_t* indices) override;
    void RegisterBinding(const TypeRecord* type, int32_t slot, const IAnimationBinding* binding) override;
    JobFence* GetAnimatorJobFence(Animator& animator) override;
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object* clip, System::Object* target) override;
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator*& evaluator) override;
};

// Creates and publishes the module's interface with the binding cache and the skinning callback;
// once. Destroying takes them all back.
void CreateAnimationModule();
void DestroyAnimationModule();
