#include "game/world/elements/SwayOnContact.h"

#include "api/animation/Animation.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void SwayOnContact::Awake()
{
    cachedTransform = get_transform();
}

Ref<System::String> SwayOnContact::ClipFor(float vx, float sx)
{
    if (vx == 0.0f)
        return nullptr;
    return (vx > 0.0f) != (sx > 0.0f) ? swayAgainstClip : swayWithClip;
}

void SwayOnContact::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    Ref<RederEngine::Rigidbody2D> body = other->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return;
    Ref<System::String> clip = ClipFor(body->get_velocity().x, cachedTransform->get_localScale().x);
    if (clip.Get() == nullptr)
        return;
    animation->CrossFade(clip, kFade, RederEngine::PlayMode::StopSameLayer);
    animation->CrossFadeQueued(idleClip, kFade, RederEngine::QueueMode::CompleteOthers, RederEngine::PlayMode::StopSameLayer);
}

REDER_CLASS_BEGIN(SwayOnContact, "", "SwayOnContact")
    REDER_FIELD(animation);
    REDER_FIELD(idleClip);
    REDER_FIELD(swayWithClip);
    REDER_FIELD(swayAgainstClip);
    REDER_FIELD(cachedTransform);
    REDER_METHOD(Awake);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(ClipFor);
REDER_CLASS_END()
