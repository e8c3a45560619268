#include "game/world/sound/SoundEventComponents.h"

#include "api/core/GameObject.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/states/SurfaceState.h"

void SoundEventPlayer::Start()
{
    started = true;
    const uint32_t playingId = Post();
    if (!postStopEvent)
        stopEventId = playingId;
}

void SoundEventPlayer::OnDisable()
{
    if (!started)
        return;
    if (postStopEvent)
        AkSoundEngine::PostEvent(stopEventId, get_gameObject());
    else
        AkSoundEngine::StopPlayingID(stopEventId);
}

uint32_t SoundEventPlayer::Post()
{
    return AkSoundEngine::PostEvent(eventId, get_gameObject());
}

void SoundEventPlayer::PostIf(bool post)
{
    if (post)
        Post();
}

Ref<System::Object> IndexedSoundEvent::HandleInput(int32_t, Ref<System::Object> value)
{
    Post(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)));
    return nullptr;
}

uint32_t IndexedSoundEvent::Post(int32_t index)
{
    return AkSoundEngine::PostEvent((*eventIds)[index], get_gameObject());
}

void ImpactSound::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    const RederEngine::Vector2 v = collision->get_relativeVelocity();
    if (v.x * v.x + v.y * v.y > speedThreshold * speedThreshold)
        AkSoundEngine::PostEvent(eventId, get_gameObject());
}

void StateSound::Start()
{
    if (!RederEngine::Object::OperatorBool(target))
        target = get_gameObject();
    source->onSurfaceChanged = SurfaceHandler::Bind(Ref<StateSound>(this), &StateSound::OnState);
}

void StateSound::OnState(bool value)
{
    if (value && !postOnTrue)
        return;
    AkSoundEngine::PostEvent(value ? trueEventId : falseEventId, target);
}

REDER_CLASS_BEGIN(SoundEventPlayer, "", "SoundEventPlayer")
    REDER_FIELD(eventId);
    REDER_FIELD(stopEventId);
    REDER_FIELD(postStopEvent);
    REDER_FIELD_ACCESS(started, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(OnDisable);
    REDER_METHOD(Post);
    REDER_METHOD(PostIf);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IndexedSoundEvent, "", "IndexedSoundEvent")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(eventIds);
    REDER_METHOD(HandleInput);
    REDER_METHOD(Post);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ImpactSound, "", "ImpactSound")
    REDER_FIELD(eventId);
    REDER_FIELD(speedThreshold);
    REDER_METHOD(OnCollisionEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StateSound, "", "StateSound")
    REDER_FIELD(source);
    REDER_FIELD(target);
    REDER_FIELD(falseEventId);
    REDER_FIELD(trueEventId);
    REDER_FIELD(postOnTrue);
    REDER_METHOD(Start);
    REDER_METHOD(OnState);
REDER_CLASS_END()
