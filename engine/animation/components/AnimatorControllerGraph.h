// The graph an Animator runs its own controller in: one graph per Animator holding the controller
// playable, whose output runs the Animator passes for that Animator at the animation phases. The
// Animator sees it as its own source playable, made by its controller's CreateSourcePlayable.
#pragma once
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/Animator.h"

class AnimatorControllerPlayable;

class RuntimeAnimatorController;

IAnimatorSourcePlayable* CreateControllerSource(Animator& animator, RuntimeAnimatorController& controller);
// The controller playable behind an Animator's own source, or null.
AnimatorControllerPlayable* FindAnimatorControllerPlayable(const Animator& animator);
// The weighted clips of a layer's current or next state through that playable; false without one.
bool GetAnimatorClipInfo(const Animator& animator, int32_t layer, bool current, dynamic_array<AnimatorClipInfo>& list);
