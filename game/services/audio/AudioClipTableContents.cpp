#include "game/services/audio/AudioClipTableContents.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioSource.h"
REDER_CLASS_BEGIN(AudioClipTableContents, "", "AudioClipTableContents")
    REDER_FIELD(clips);
    REDER_FIELD(folders);
    REDER_CONSTRUCTOR(void(const Ref<AudioClipTable::ClipSlotList>&, const Ref<AudioClipTable::ClipFolderList>&));
REDER_CLASS_END()
