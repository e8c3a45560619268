#include "game/services/audio/SoundObjectTracker.h"

#include "api/core/GameObject.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/services/audio/SoundKit.h"

void SoundPose::Capture(Ref<RederEngine::Transform> transform)
{
    const RederEngine::Vector3 p = transform->get_position();
    const RederEngine::Quaternion q = transform->get_rotation();
    px = p.x, py = p.y, pz = p.z;
    rx = q.x, ry = q.y, rz = q.z, rw = q.w;
}

bool SoundPose::CaptureIfChanged(Ref<RederEngine::Transform> transform)
{
    const RederEngine::Vector3 p = transform->get_position();
    const RederEngine::Quaternion q = transform->get_rotation();
    const float dx = p.x - px, dy = p.y - py, dz = p.z - pz;
    const bool samePosition = dx * dx + dy * dy + dz * dz < 1e-10f;
    const bool sameRotation = q.x * rx + q.y * ry + q.z * rz + q.w * rw > 0.999999f;
    if (samePosition && sameRotation)
        return false;
    Capture(transform);
    Send(transform->get_gameObject());
    return true;
}

void SoundPose::Send(Ref<RederEngine::GameObject> gameObject)
{
    const RederEngine::Quaternion q = {rx, ry, rz, rw};
    AkSoundEngine::SetObjectPosition(gameObject, {px, py, pz}, q * RederEngine::Vector3{0.0f, 0.0f, 1.0f}, q * RederEngine::Vector3{0.0f, 1.0f, 0.0f});
}

void SoundObjectTracker::ctor()
{
    pose = New<SoundPose>();
}

void SoundObjectTracker::Start()
{
    cachedTransform = get_transform();
    if (AkSoundEngine::RegisterGameObj(get_gameObject(), get_gameObject()->get_name()) != AkSoundEngine::kSuccess)
        return;
    pose->Capture(cachedTransform);
    pose->Send(get_gameObject());
}

void SoundObjectTracker::Update()
{
    pose->CaptureIfChanged(cachedTransform);
}

void SoundObjectTracker::OnDestroy()
{
    if (!keepRegistered)
        AkSoundEngine::UnregisterGameObj(get_gameObject());
}

REDER_CLASS_BEGIN(SoundPose, "", "SoundPose")
    REDER_FIELD(px);
    REDER_FIELD(py);
    REDER_FIELD(pz);
    REDER_FIELD(rx);
    REDER_FIELD(ry);
    REDER_FIELD(rz);
    REDER_FIELD(rw);
    REDER_METHOD(Capture);
    REDER_METHOD(CaptureIfChanged);
    REDER_METHOD(Send);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SoundObjectTracker, "", "SoundObjectTracker")
    REDER_FIELD(pose);
    REDER_FIELD(keepRegistered);
    REDER_FIELD(cachedTransform);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
