// The internal calls of RederEngine.Playables.PlayableDirector, for SetInternalCallClassList
// beside the core's.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterPlayableDirectorInternalCalls();

extern const InternalCallClassEntry kDirectorBindingClasses[];
extern const size_t kDirectorBindingClassCount;
