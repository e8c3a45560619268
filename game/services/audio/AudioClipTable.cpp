#include "game/services/audio/AudioClipTable.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioSource.h"
#include "game/services/audio/AudioClipTableContents.h"

bool AudioClipTable::ApplyClip(const Ref<RederEngine::AudioSource>& source, int32_t index)
{
    const Ref<ClipSlot> slot = clips->get_Item(index);
    const Ref<RederEngine::AudioClip> chosen = RederEngine::Object::OperatorBool(slot->loadedClip) ? slot->loadedClip : slot->clip;
    if (source->get_clip().Get() == chosen.Get() && source->get_isPlaying())
        return false;
    source->set_clip(chosen);
    source->set_volume(slot->volume);
    source->set_loop(slot->loop);
    return true;
}

Ref<AudioClipTableContents> AudioClipTable::ExportContents()
{
    return New<AudioClipTableContents>(clips, folders);
}

void AudioClipTable::ImportContents(const Ref<AudioClipTableContents>& contents)
{
    clips = contents->clips;
    folders = contents->folders;
}

REDER_CLASS_BEGIN(ClipSlot, "", "ClipSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(clip);
    REDER_FIELD(volume);
    REDER_FIELD(folder);
    REDER_FIELD(loop);
    REDER_FIELD_ACCESS(loadedClip, kFieldPublic | kFieldNotSerialized);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClipFolder, "", "ClipFolder")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioClipTable, "", "AudioClipTable")
    REDER_FIELD(clips);
    REDER_FIELD(folders);
    REDER_METHOD(ApplyClip);
    REDER_METHOD(ExportContents);
    REDER_METHOD(ImportContents);
REDER_CLASS_END()
