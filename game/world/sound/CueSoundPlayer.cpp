#include "game/world/sound/CueSoundPlayer.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"

void CueSoundPlayer::Play(PoseCue cue, float)
{
    playingId = AkSoundEngine::PostEvent(static_cast<uint32_t>(cue.value), get_gameObject());
}

void CueSoundPlayer::Stop()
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
    PoseEventTrack::OnDestroy();
    AkSoundEngine::UnregisterGameObj(get_gameObject());
}

REDER_CLASS_BEGIN(CueSoundPlayer, "", "CueSoundPlayer")
    REDER_FIELD(playingId);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
