// RederEngine.AudioSettings: the plug-in names in use and the managed callbacks the engine calls
// by name. No spatializer or ambisonic extension is ever registered here, so a source that starts
// playing attaches none.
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
    static void InvokeOnAudioManagerUpdate() {}
    static void InvokeOnAudioSourcePlay(Ref<AudioSource>) {}
};
} // namespace RederEngine
