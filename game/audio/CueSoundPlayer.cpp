#include "game/audio/CueSoundPlayer.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/audio/SoundKit.h"

void CueSoundPlayer::PlayCue(int32_t soundId)
{
    playingId = AkSoundEngine::PostEvent(static_cast<uint32_t>(soundId), get_gameObject());
}

void CueSoundPlayer::StopCue()
{
    if (playingId == 0)
    {
        AkSoundEngine::StopAll(get_gameObject());
        return;
    }
    AkSoundEngine::StopPlayingID(playingId);
    playingId = 0;
}

void CueSoundPlayer::OnDestroy()
{
    SoundCueBase::OnDestroy();
    AkSoundEngine::UnregisterGameObj(get_gameObject());
}

REDER_CLASS_BEGIN(SoundCueBase, "", "SoundCueBase")
    REDER_FIELD(pendingCue);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(PlayCue);
    REDER_METHOD(StopCue);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CueSoundPlayer, "", "CueSoundPlayer")
    REDER_FIELD(playingId);
    REDER_METHOD(PlayCue);
    REDER_METHOD(StopCue);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
