#include "api/audio/AudioExtensionManager.h"

#include "api/audio/AudioSource.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine
{
namespace
{
AudioExtensionManager::Statics& State()
{
    return StaticsOf<AudioExtensionManager>();
}

bool Alive(const Object* object)
{
    return object != nullptr && !Object::ReadsAsNull(object);
}

bool StillPlaying(SourceAudioExtension& extension)
{
    AudioSource* source = extension.audioSource.Get();
    return Alive(source) && source->get_enabled() && source->get_isPlaying();
}
} // namespace

void SourceAudioExtension::OnDestroy()
{
    OnStop();
    AudioExtensionManager::UntrackExtension(this);
    if (AudioSource* source = audioSource.Get(); Alive(source))
    {
        if (source->spatializerExtension.Get() == this)
            source->spatializerExtension = Ref<SourceAudioExtension>();
        if (source->ambisonicExtension.Get() == this)
            source->ambisonicExtension = Ref<SourceAudioExtension>();
    }
}

void AudioExtensionManager::Statics::cctor(Statics& statics)
{
    statics.trackedSourceExtensions = New<System::Collections::Generic::List<SourceAudioExtension>>();
    statics.nextStopCheck = 0;
    statics.builtinDefinitionsRegistered = false;
}

void AudioExtensionManager::EnsureBuiltinDefinitions()
{
    State().builtinDefinitionsRegistered = true;
}

Ref<SourceAudioExtension> AudioExtensionManager::AttachSourceSpatializer(Ref<AudioSource> source)
{
    if (!source->get_spatialize())
        return Ref<SourceAudioExtension>();
    EnsureBuiltinDefinitions();
    return source->spatializerExtension;
}

Ref<SourceAudioExtension> AudioExtensionManager::AttachSourceAmbisonicDecoder(Ref<AudioSource> source)
{
    EnsureBuiltinDefinitions();
    return source->ambisonicExtension;
}

Ref<ListenerAudioExtension> AudioExtensionManager::AttachListenerSpatializer(Ref<AudioListener> listener)
{
    EnsureBuiltinDefinitions();
    return listener->spatializerExtension;
}

Ref<System::Object> AudioExtensionManager::GetAudioListener()
{
    return InternalCall<icall::AudioExtensionManager_GetAudioListener>()();
}

void AudioExtensionManager::StartExtension(Ref<SourceAudioExtension> extension)
{
    if (!Alive(extension.Get()))
        return;
    extension->OnPlay();
    TrackExtension(extension);
}

void AudioExtensionManager::TrackExtension(Ref<SourceAudioExtension> extension)
{
    EnsureBuiltinDefinitions();
    if (extension->trackedIndex != -1)
        return;
    System::Collections::Generic::List<SourceAudioExtension>& list = *State().trackedSourceExtensions.Get();
    list.Add(extension);
    extension->trackedIndex = list.get_Count() - 1;
}

void AudioExtensionManager::UntrackExtension(Ref<SourceAudioExtension> extension)
{
    System::Collections::Generic::List<SourceAudioExtension>& list = *State().trackedSourceExtensions.Get();
    const int32_t index = extension->trackedIndex;
    const int32_t count = list.get_Count();
    if (index >= 0 && index < count)
    {
        Ref<SourceAudioExtension> last = list.get_Item(count - 1);
        list.set_Item(index, last);
        last->trackedIndex = index;
        list.RemoveAt(count - 1);
    }
    extension->trackedIndex = -1;
}

void AudioExtensionManager::UpdateExtensions()
{
    EnsureBuiltinDefinitions();
    Statics& state = State();
    System::Collections::Generic::List<SourceAudioExtension>& list = *state.trackedSourceExtensions.Get();
    for (int32_t i = 0; i < list.get_Count(); ++i)
        list.get_Item(i)->OnUpdate();
    if (state.nextStopCheck >= list.get_Count())
        state.nextStopCheck = 0;
    const int32_t checks = list.get_Count() / 8 + 1;
    for (int32_t done = 0; done < checks && list.get_Count() > 0; ++done)
    {
        Ref<SourceAudioExtension> extension = list.get_Item(state.nextStopCheck);
        if (StillPlaying(*extension.Get()))
        {
            state.nextStopCheck = (state.nextStopCheck + 1) % list.get_Count();
            continue;
        }
        // The last entry moves into this place and is checked next.
        extension->OnStop();
        UntrackExtension(extension);
        if (state.nextStopCheck >= list.get_Count())
            state.nextStopCheck = 0;
    }
}

int32_t AudioExtensionManager::GetTrackedCount()
{
    return State().trackedSourceExtensions->get_Count();
}

REDER_CLASS_BEGIN(SourceAudioExtension, "RederEngine", "SourceAudioExtension")
    REDER_FIELD(audioSource);
    REDER_FIELD(trackedIndex);
    REDER_METHOD(ReadProperty);
    REDER_METHOD(WriteProperty);
    REDER_METHOD(OnPlay);
    REDER_METHOD(OnStop);
    REDER_METHOD(OnUpdate);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ListenerAudioExtension, "RederEngine", "ListenerAudioExtension")
    REDER_FIELD(audioListener);
    REDER_METHOD(ReadProperty);
    REDER_METHOD(WriteProperty);
    REDER_METHOD(OnUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioExtensionManager, "RederEngine", "AudioExtensionManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(trackedSourceExtensions);
    REDER_STATIC_FIELD(nextStopCheck);
    REDER_STATIC_FIELD(builtinDefinitionsRegistered);
    REDER_METHOD(EnsureBuiltinDefinitions);
    REDER_METHOD(AttachSourceSpatializer);
    REDER_METHOD(AttachSourceAmbisonicDecoder);
    REDER_METHOD(AttachListenerSpatializer);
    REDER_METHOD(GetAudioListener);
    REDER_METHOD(StartExtension);
    REDER_METHOD(TrackExtension);
    REDER_METHOD(UntrackExtension);
    REDER_METHOD(UpdateExtensions);
REDER_CLASS_END()
} // namespace RederEngine
