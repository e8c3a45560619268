// The audio module's internal calls: one registration function per managed class, the list of
// them for SetInternalCallClassList beside the core's, and the managed announcement of a source
// that starts playing.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterAudioSettingsInternalCalls();
void RegisterAudioExtensionManagerInternalCalls();
void RegisterAudioClipInternalCalls();
void RegisterAudioSourceInternalCalls();
void RegisterAudioListenerInternalCalls();
void RegisterAudioClipPlayableInternalCalls();
void RegisterAudioMixerPlayableInternalCalls();
void RegisterAudioPlayableGraphExtensionsInternalCalls();
void RegisterAudioPlayableOutputInternalCalls();
void RegisterAudioSampleProviderInternalCalls();

// Every class above, by full managed name, in registration order.
extern const InternalCallClassEntry kAudioBindingClasses[];
extern const size_t kAudioBindingClassCount;
