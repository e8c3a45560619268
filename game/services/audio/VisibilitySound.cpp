#include "game/services/audio/VisibilitySound.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"

void VisibilitySound::SetRunning(bool value)
{
    if (running == value)
        return;
    running = value;
    if (value)
    {
        const uint32_t playingId = AkSoundEngine::PostEvent(eventId, get_gameObject());
        if (stopMode == kStopPlayingId)
            stopEventId = playingId;
        return;
    }
    if (stopMode == kStopPlayingId)
        AkSoundEngine::StopPlayingID(stopEventId);
    else if (stopMode == kStopByEvent)
        AkSoundEngine::PostEvent(stopEventId, get_gameObject());
}

void VisibilitySound::Update()
{
    if (startTime > 0.0f)
        SetRunning(startDelay < RederEngine::Time::get_time() - startTime);
    else
        SetRunning(visibilityRenderer->get_isVisible());
}

void VisibilitySound::Start()
{
    if (HasDelay())
    {
        set_enabled(true);
        startTime = RederEngine::Time::get_time();
        return;
    }
    startTime = -1.0f;
    if (RederEngine::Object::OperatorBool(visibilityRenderer))
        set_enabled(true);
    else
        SetRunning(true);
}

void VisibilitySound::Stop()
{
    set_enabled(false);
    SetRunning(false);
}

void VisibilitySound::Halt()
{
    set_enabled(false);
    running = false;
}

REDER_CLASS_BEGIN(VisibilitySound, "", "VisibilitySound")
    REDER_FIELD(eventId);
    REDER_FIELD(stopEventId);
    REDER_FIELD(stopMode);
    REDER_FIELD(visibilityRenderer);
    REDER_FIELD(startDelay);
    REDER_FIELD(startTime);
    REDER_FIELD(running);
    REDER_METHOD(Start);
    REDER_METHOD(Stop);
    REDER_METHOD(Halt);
    REDER_METHOD(IsRunning);
    REDER_METHOD(HasDelay);
    REDER_METHOD(SetRunning);
    REDER_METHOD(Update);
    REDER_METHOD(GetColour);
    REDER_METHOD(IsFading);
    REDER_METHOD(IsLooping);
    REDER_METHOD(Pause);
    REDER_METHOD(Resume);
REDER_CLASS_END()
