// RederEngine.AudioSettings: the plug-in names in use and the managed callbacks the engine calls
// by name.
#pragma once
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/Ref.h"

namespace RederEngine
{
class AudioSource;

class AudioSettings final : public System::Object
{
    REDER_CLASS(AudioSettings, System::Object);

    static Ref<System::String> GetSpatializerPluginName();
    static Ref<System::String> GetAmbisonicDecoderPluginName();
    static void InvokeOnAudioConfigurationChanged(bool) {}
    static void InvokeOnAudioManagerUpdate();
    // Starts the source's spatializer extension, and its ambisonic decoder's for an ambisonic clip.
    static void InvokeOnAudioSourcePlay(Ref<AudioSource> source);
};
} // namespace RederEngine
