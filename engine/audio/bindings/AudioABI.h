// Internal calls of the audio module. Calls on a component or clip raise
// System.NullReferenceException (empty message) for a null or destroyed receiver; the playable
// calls raise their handle's exception for a null or invalid graph, playable or output.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/bindings/PlayableABI.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace icall
{
#define REDER_AUDIO_GET(Class, Name, Type) REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "()", Type(System::Object* self))
#define REDER_AUDIO_SET(Class, Name, Type, ManagedType) \
    REDER_INTERNAL_CALL_ABI(Class##_##Name, "RederEngine." #Class "::" #Name, "(" ManagedType ")", void(System::Object* self, Type value))
#define REDER_AUDIO_HANDLE "RederEngine.Playables.PlayableHandle&"
#define REDER_AUDIO_OUTPUT "RederEngine.Playables.PlayableOutputHandle&"
#define REDER_AUDIO_GRAPH "RederEngine.Playables.PlayableGraph&"

// ---- RederEngine.AudioSettings (static): empty strings when no plug-in is in use.
REDER_INTERNAL_CALL_ABI(AudioSettings_GetSpatializerPluginName, "RederEngine.AudioSettings::GetSpatializerPluginName", "()", System::String*());
REDER_INTERNAL_CALL_ABI(AudioSettings_GetAmbisonicDecoderPluginName, "RederEngine.AudioSettings::GetAmbisonicDecoderPluginName", "()", System::String*());

// ---- RederEngine.AudioExtensionManager (static): the first listener's managed object, or null.
REDER_INTERNAL_CALL_ABI(AudioExtensionManager_GetAudioListener, "RederEngine.AudioExtensionManager::GetAudioListener", "()", System::Object*());

// ---- RederEngine.AudioClip
REDER_AUDIO_GET(AudioClip, get_length, float);
REDER_AUDIO_GET(AudioClip, get_samples, int32_t);
REDER_AUDIO_GET(AudioClip, get_frequency, int32_t);
REDER_AUDIO_GET(AudioClip, get_ambisonic, bool);

// ---- RederEngine.AudioSource
REDER_AUDIO_SET(AudioSource, set_volume, float, "System.Single");
REDER_AUDIO_GET(AudioSource, get_clip, System::Object*);
REDER_AUDIO_SET(AudioSource, set_clip, System::Object*, "RederEngine.AudioClip");
// delay: samples at 44100 Hz after the manager's next update.
REDER_AUDIO_SET(AudioSource, Play, uint64_t, "System.UInt64");
REDER_INTERNAL_CALL_ABI(AudioSource_Stop, "RederEngine.AudioSource::Stop", "()", void(System::Object* self));
REDER_AUDIO_GET(AudioSource, get_isPlaying, bool);
REDER_AUDIO_GET(AudioSource, get_loop, bool);
REDER_AUDIO_SET(AudioSource, set_loop, bool, "System.Boolean");
REDER_AUDIO_SET(AudioSource, set_spatialBlend, float, "System.Single");
REDER_AUDIO_GET(AudioSource, get_spatializeInternal, bool);

// ---- Extension properties of RederEngine.AudioSource and RederEngine.AudioListener: names are
// property-name identifiers; an index outside the list reads 0.
#define REDER_AUDIO_EXTENSION_CALLS(Class)                                                                                                   \
    REDER_AUDIO_GET(Class, GetNumExtensionProperties, int32_t);                                                                              \
    REDER_INTERNAL_CALL_ABI(Class##_INTERNAL_CALL_ReadExtensionName, "RederEngine." #Class "::INTERNAL_CALL_ReadExtensionName",                  \
                            "(RederEngine." #Class ",System.Int32,RederEngine.PropertyName&)", void(System::Object* self, int32_t index, int32_t* name)); \
    REDER_INTERNAL_CALL_ABI(Class##_INTERNAL_CALL_ReadExtensionPropertyName, "RederEngine." #Class "::INTERNAL_CALL_ReadExtensionPropertyName",  \
                            "(RederEngine." #Class ",System.Int32,RederEngine.PropertyName&)", void(System::Object* self, int32_t index, int32_t* name)); \
    REDER_INTERNAL_CALL_ABI(Class##_ReadExtensionPropertyValue, "RederEngine." #Class "::ReadExtensionPropertyValue", "(System.Int32)",          \
                            float(System::Object* self, int32_t index));                                                                     \
    REDER_INTERNAL_CALL_ABI(Class##_INTERNAL_CALL_ClearExtensionProperties, "RederEngine." #Class "::INTERNAL_CALL_ClearExtensionProperties",    \
                            "(RederEngine." #Class ",RederEngine.PropertyName&)", void(System::Object* self, const int32_t* extensionName))
REDER_AUDIO_EXTENSION_CALLS(AudioSource);
REDER_AUDIO_EXTENSION_CALLS(AudioListener);
#undef REDER_AUDIO_EXTENSION_CALLS

// ---- RederEngine.Audio.AudioClipPlayable
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_InternalCreateAudioClipPlayable, "RederEngine.Audio.AudioClipPlayable::InternalCreateAudioClipPlayable",
                        "(" REDER_AUDIO_GRAPH ",RederEngine.AudioClip,System.Boolean," REDER_AUDIO_HANDLE ")",
                        bool(const PlayableHandleABI* graph, System::Object* clip, bool looping, PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_GetClipInternal, "RederEngine.Audio.AudioClipPlayable::GetClipInternal", "(" REDER_AUDIO_HANDLE ")",
                        System::Object*(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_GetLoopedInternal, "RederEngine.Audio.AudioClipPlayable::GetLoopedInternal", "(" REDER_AUDIO_HANDLE ")",
                        bool(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_GetIsChannelPlayingInternal, "RederEngine.Audio.AudioClipPlayable::GetIsChannelPlayingInternal",
                        "(" REDER_AUDIO_HANDLE ")", bool(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_GetStartDelayInternal, "RederEngine.Audio.AudioClipPlayable::GetStartDelayInternal", "(" REDER_AUDIO_HANDLE ")",
                        double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_SetStartDelayInternal, "RederEngine.Audio.AudioClipPlayable::SetStartDelayInternal",
                        "(" REDER_AUDIO_HANDLE ",System.Double)", void(const PlayableHandleABI* handle, double delay));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_GetPauseDelayInternal, "RederEngine.Audio.AudioClipPlayable::GetPauseDelayInternal", "(" REDER_AUDIO_HANDLE ")",
                        double(const PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioClipPlayable_SetPauseDelayInternal, "RederEngine.Audio.AudioClipPlayable::SetPauseDelayInternal",
                        "(" REDER_AUDIO_HANDLE ",System.Double)", void(const PlayableHandleABI* handle, double delay));

// ---- RederEngine.Audio.AudioMixerPlayable
REDER_INTERNAL_CALL_ABI(AudioMixerPlayable_CreateAudioMixerPlayableInternal, "RederEngine.Audio.AudioMixerPlayable::CreateAudioMixerPlayableInternal",
                        "(" REDER_AUDIO_GRAPH ",System.Int32,System.Boolean," REDER_AUDIO_HANDLE ")",
                        bool(const PlayableHandleABI* graph, int32_t inputCount, bool normalizeInputVolumes, PlayableHandleABI* handle));

// ---- RederEngine.Audio.AudioPlayableGraphExtensions and AudioPlayableOutput
REDER_INTERNAL_CALL_ABI(AudioPlayableGraphExtensions_InternalCreateAudioOutput, "RederEngine.Audio.AudioPlayableGraphExtensions::InternalCreateAudioOutput",
                        "(" REDER_AUDIO_GRAPH ",System.String," REDER_AUDIO_OUTPUT ")",
                        bool(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* handle));
REDER_INTERNAL_CALL_ABI(AudioPlayableOutput_InternalGetTarget, "RederEngine.Audio.AudioPlayableOutput::InternalGetTarget", "(" REDER_AUDIO_OUTPUT ")",
                        System::Object*(const PlayableHandleABI* output));
REDER_INTERNAL_CALL_ABI(AudioPlayableOutput_InternalSetTarget, "RederEngine.Audio.AudioPlayableOutput::InternalSetTarget",
                        "(" REDER_AUDIO_OUTPUT ",RederEngine.AudioSource)", void(const PlayableHandleABI* output, System::Object* target));
REDER_INTERNAL_CALL_ABI(AudioPlayableOutput_InternalGetEvaluateOnSeek, "RederEngine.Audio.AudioPlayableOutput::InternalGetEvaluateOnSeek",
                        "(" REDER_AUDIO_OUTPUT ")", bool(const PlayableHandleABI* output));
REDER_INTERNAL_CALL_ABI(AudioPlayableOutput_InternalSetEvaluateOnSeek, "RederEngine.Audio.AudioPlayableOutput::InternalSetEvaluateOnSeek",
                        "(" REDER_AUDIO_OUTPUT ",System.Boolean)", void(const PlayableHandleABI* output, bool evaluate));

// ---- RederEngine.Experimental.Audio.AudioSampleProvider (static): an unknown identifier does nothing.
REDER_INTERNAL_CALL_ABI(AudioSampleProvider_InternalSetScriptingPtr, "RederEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr",
                        "(System.UInt32,RederEngine.Experimental.Audio.AudioSampleProvider)", void(uint32_t providerId, System::Object* provider));

#undef REDER_AUDIO_GET
#undef REDER_AUDIO_SET
} // namespace icall
