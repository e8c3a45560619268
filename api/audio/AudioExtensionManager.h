// RederEngine.AudioExtensionManager and SourceAudioExtension: extension objects that spatializer
// and ambisonic plug-ins attach to playing sources, updated once per audio manager update and
// dropped, a few per update, when their source has stopped. No extension definition is
// registered in this system, so nothing attaches on its own; tracked extensions run as specified.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/PropertyName.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class AudioSource;
class AudioListener;

class SourceAudioExtension : public ScriptableObject
{
    REDER_CLASS(SourceAudioExtension, ScriptableObject);

    void ctor()
    {
        ScriptableObject::ctor();
        trackedIndex = -1;
    }
    virtual float ReadProperty(PropertyName) { return 0.0f; }
    virtual void WriteProperty(PropertyName, float) {}
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnUpdate() {}
    // Leaves the update list and the source.
    void OnDestroy();

    Ref<AudioSource> audioSource;
    int32_t trackedIndex;
};

class ListenerAudioExtension : public ScriptableObject
{
    REDER_CLASS(ListenerAudioExtension, ScriptableObject);

    virtual float ReadProperty(PropertyName) { return 0.0f; }
    virtual void WriteProperty(PropertyName, float) {}
    virtual void OnUpdate() {}

    Ref<AudioListener> audioListener;
};

class AudioExtensionManager final : public System::Object
{
    REDER_CLASS(AudioExtensionManager, System::Object);

    struct Statics
    {
        Ref<System::Collections::Generic::List<SourceAudioExtension>> trackedSourceExtensions;
        int32_t nextStopCheck;
        bool builtinDefinitionsRegistered;
        static void cctor(Statics& statics);
    };

    static void EnsureBuiltinDefinitions();
    // The source's extension when it has one; none is made (no definitions).
    static Ref<SourceAudioExtension> AttachSourceSpatializer(Ref<AudioSource> source);
    static Ref<SourceAudioExtension> AttachSourceAmbisonicDecoder(Ref<AudioSource> source);
    // The listener's extension when it has one; none is made (no definitions).
    static Ref<ListenerAudioExtension> AttachListenerSpatializer(Ref<AudioListener> listener);
    static Ref<System::Object> GetAudioListener();
    static void StartExtension(Ref<SourceAudioExtension> extension);
    static void TrackExtension(Ref<SourceAudioExtension> extension);
    static void UntrackExtension(Ref<SourceAudioExtension> extension);
    // Every tracked extension's OnUpdate, then count / 8 + 1 of them checked round robin: one
    // whose source no longer plays gets OnStop and leaves the list.
    static void UpdateExtensions();
    static int32_t GetTrackedCount();
};
} // namespace RederEngine
