#include "game/characters/pose/RangeSoundPlayer.h"

#include "api/audio/AudioSource.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/AudioClipTable.h"

void RangeSoundPlayer::Play(PoseCue cue, float)
{
    if (RederEngine::Object::OperatorBool(soundTable) && soundTable->ApplyClip(audioSource, cue.value))
        audioSource->Play();
}

void RangeSoundPlayer::Stop()
{
    audioSource->Stop();
}

REDER_CLASS_BEGIN(RangeSoundPlayer, "", "RangeSoundPlayer")
    REDER_FIELD(audioSource);
    REDER_FIELD(soundTable);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RangeSoundTrack, "", "RangeSoundTrack")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
