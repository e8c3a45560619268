// RederEngine.AudioSettings: the plug-in names in use and the managed callbacks the engine calls
// by name.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/Ref.h"

namespace RederEngine
{
class AudioSource;

class AudioSettings final : public System::Object
{
    REDER_CLASS(AudioSettings, System::Object);

    class ConfigurationChangedHandler final : public DelegateOf<ConfigurationChangedHandler, void(bool)>
    {
        REDER_CLASS(ConfigurationChangedHandler, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<ConfigurationChangedHandler> OnAudioConfigurationChanged;
    };

    // System.InvalidCastException for a handler of another delegate type; the event is unchanged.
    static void add_OnAudioConfigurationChanged(Ref<ConfigurationChangedHandler> handler);
    static void remove_OnAudioConfigurationChanged(Ref<ConfigurationChangedHandler> handler);

    static Ref<System::String> GetSpatializerPluginName();
    static Ref<System::String> GetAmbisonicDecoderPluginName();
    // Raised after the output was set up again, by a device change or a settings change.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    static void InvokeOnAudioManagerUpdate();
    // Starts the source's spatializer extension, and its ambisonic decoder's for an ambisonic clip.
    static void InvokeOnAudioSourcePlay(Ref<AudioSource> source);
};
} // namespace RederEngine
