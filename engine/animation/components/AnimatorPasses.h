// The per-frame work of the Animators that outputs target, in two batched passes per director
// stage: the prepare pass advances state machines (then, on the main thread, behaviour messages
// and root motion), the evaluate pass writes the pose. Entries run in parallel jobs of at least
// ⌈√N⌉ Animators each; the main thread waits for each pass before the next step.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Animator;
class IAnimatorOutput;

class AnimatorPasses
{
public:
    // The director stage callbacks: the animation outputs the stage gathered.
    static void AnimatorPreparePass(const dynamic_array<IAnimatorOutput*>& outputs);
    static void AnimatorEvaluatePass(const dynamic_array<IAnimatorOutput*>& outputs);
    static void UpdateAnimatorOutputs(const dynamic_array<IAnimatorOutput*>& outputs, bool prepare, bool evaluate, bool force);
    // One Animator alone over its bound outputs, enabled or not (it just came into view).
    static void UpdateAnimator(Animator& animator, bool prepare, bool evaluate);
    // Items per job of a parallel pass over count items.
    static uint32_t JobBatchSize(uint32_t count);
};
