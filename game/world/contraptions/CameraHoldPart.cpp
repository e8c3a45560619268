#include "game/world/contraptions/CameraHoldPart.h"

#include "api/core/Time.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"

RederEngine::Vector3 CameraHoldPart::CameraPoint()
{
    const RederEngine::Vector3 camera = CameraService::get_Instance()->get_LocalPosition();
    return {camera.x, camera.y, camera.z + depthOffset};
}

void CameraHoldPart::Play()
{
    if (get_enabled())
        return;
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    savedLocalPosition = cachedTransform->get_localPosition();
    posePlayer->PlayAnimation(poseRange);
    const float length = posePlayer->get_StateLength();
    // A pose without length ends at the next camera update instead of never.
    speed = length > 0.0f ? 1.0f / length : 0.0f;
    progress = 0.0f;
    const RederEngine::Vector3 position = cachedTransform->get_position();
    const RederEngine::Vector3 point = CameraPoint();
    offset = {position.x - point.x, position.y - point.y, position.z - point.z};
    posePlayer->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    set_enabled(true);
    Ref<CameraHoldPart> self = this;
    Ref<CameraUpdateHandler> handler = CameraUpdateHandler::FromLambda([self](Ref<CameraService> camera) { self->Tick(camera); });
    listener = handler;
    CameraService::get_Instance()->add_AfterUpdate(handler);
}

void CameraHoldPart::Stop()
{
    set_enabled(false);
    posePlayer->set_CurrentIndex(-1);
    if (listener)
        CameraService::get_Instance()->remove_AfterUpdate(Cast<CameraUpdateHandler>(listener));
    listener = nullptr;
}

void CameraHoldPart::Finish()
{
    set_enabled(false);
    cachedTransform->set_localPosition(savedLocalPosition);
    CameraService::get_Instance()->remove_AfterUpdate(Cast<CameraUpdateHandler>(listener));
    listener = nullptr;
}

void CameraHoldPart::Tick(const Ref<CameraService>&)
{
    progress = speed > 0.0f ? progress + RederEngine::Time::get_deltaTime() * speed : 1.0f;
    if (progress >= 1.0f)
    {
        Finish();
        return;
    }
    const RederEngine::Vector3 point = CameraPoint();
    if (progress < kArriveFraction)
    {
        const float left = 1.0f - 10.0f * progress;
        cachedTransform->set_position({point.x + offset.x * left, point.y + offset.y * left, point.z + offset.z * left});
        return;
    }
    cachedTransform->set_position(point);
    if (progress > kFadeFraction)
        posePlayer->SetColor(1.0f, 1.0f, 1.0f, (1.0f - 5.0f * (progress - kFadeFraction)) * 0.5f);
}

REDER_CLASS_BEGIN(CameraHoldPart, "", "CameraHoldPart")
    REDER_FIELD(cachedTransform);
    REDER_FIELD(posePlayer);
    REDER_FIELD(poseRange);
    REDER_FIELD_ACCESS(savedLocalPosition, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(progress, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(speed, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD_ACCESS(offset, kFieldPrivate | kFieldNotSerialized);
    REDER_FIELD(depthOffset);
    REDER_FIELD_ACCESS(listener, kFieldPrivate | kFieldNotSerialized);
    REDER_METHOD(Play);
    REDER_METHOD(Stop);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(GetColor);
    REDER_METHOD(Tick);
    REDER_METHOD(CameraPoint);
REDER_CLASS_END()
