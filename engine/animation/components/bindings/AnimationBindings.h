// The animation module's internal calls, the list the program hands over beside the
// core's, and the wrappers through which scripts hold AnimationStates.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterAnimationInternalCalls();
void RegisterAnimationStateInternalCalls();
void RegisterAnimatorInternalCalls();

extern const InternalCallClassEntry kAnimationBindingClasses[];
extern const size_t kAnimationBindingClassCount;

// The module's start-up for the player: the legacy module and the state wrappers' release.
void RegisterAnimationModule();
// Its counterpart at engine clean-up, after every object is gone.
void CleanupAnimationModule();
