// The internal calls through which scripts make animation playables and outputs, one registration
// per managed class group; their entries are in the module's binding list.
#pragma once

void RegisterAnimationClipPlayableInternalCalls();
void RegisterAnimationMixerPlayableInternalCalls();
void RegisterAnimationMotionPlayableInternalCalls();
void RegisterAnimationPlayableOutputInternalCalls();
