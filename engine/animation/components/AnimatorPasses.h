// The per-frame work of the Animators that outputs target, in two batched passes per director
// stage: the prepare pass advances state machines (then, on the main thread, behaviour messages
// and root motion), the evaluate pass writes the pose. Entries run in parallel jobs of at least
// ⌈√N⌉ Animators each; the main thread waits for each pass before the next step.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Animator;
class IAnimatorOutput;
class PlayableOutput;

// A playable output whose targets the Animator passes run: the Animator's own controller output and
// every animation playable output register the same two stage callbacks, so that one pass sees all
// outputs of an Animator at once.
class IAnimatorPassOutput
{
public:
    virtual void AppendAnimatorOutputs(dynamic_array<IAnimatorOutput*>& list) = 0;

protected:
    ~IAnimatorPassOutput() = default;
};

class AnimatorPasses
{
public:
    // The director stage callbacks over the outputs the stage gathered; the passes step by the
    // first output's graph's delta time.
    static void AnimatorPreparePass(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);
    static void AnimatorEvaluatePass(PlayableOutput* const* outputs, uint32_t count, uint32_t phase);
    // The same over outputs gathered already, stepping by the time manager's delta time.
    static void AnimatorPreparePass(const dynamic_array<IAnimatorOutput*>& outputs);
    static void AnimatorEvaluatePass(const dynamic_array<IAnimatorOutput*>& outputs);
    // A negative delta time takes the time manager's.
    static void UpdateAnimatorOutputs(const dynamic_array<IAnimatorOutput*>& outputs, bool prepare, bool evaluate, bool force, float deltaTime = -1.0f);
    // One Animator alone over its bound outputs, enabled or not (it just came into view).
    static void UpdateAnimator(Animator& animator, bool prepare, bool evaluate);
    // Items per job of a parallel pass over count items.
    static uint32_t JobBatchSize(uint32_t count);
};
