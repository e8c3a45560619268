#include "game/world/camera/CameraZone.h"

#include <cmath>

void CameraZone::ctor()
{
    mode = kFollow;
    followWeight = {1.0f, 1.0f};
    smoothing = {NAN, NAN, NAN};
    leadFactor = 1.0f;
}

RederEngine::Vector3 CameraZone::GetWorldPosition()
{
    const RederEngine::Vector3 local = position + offset;
    return RederEngine::Object::OperatorBool(frame) ? frame->TransformPoint(local) : local;
}

RederEngine::Vector3 CameraZone::GetFramePosition()
{
    return RederEngine::Object::OperatorBool(frame) ? frame->TransformPoint(position) : position;
}

Ref<CameraZone> CameraZone::Clone()
{
    Ref<CameraZone> copy = New<CameraZone>();
    copy->modifier = modifier;
    copy->position = position;
    copy->frame = frame;
    copy->offset = offset;
    copy->mode = mode;
    copy->snap = snap;
    copy->followWeight = followWeight;
    copy->smoothing = smoothing;
    copy->leadFactor = leadFactor;
    copy->priority = priority;
    return copy;
}

REDER_CLASS_BEGIN(CameraZone, "", "CameraZone")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(modifier);
    REDER_FIELD(position);
    REDER_FIELD(frame);
    REDER_FIELD(offset);
    REDER_FIELD(mode);
    REDER_FIELD(snap);
    REDER_FIELD(followWeight);
    REDER_FIELD(smoothing);
    REDER_FIELD(leadFactor);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetWorldPosition);
    REDER_METHOD(GetFramePosition);
    REDER_METHOD(get_Offset);
    REDER_METHOD(set_Offset);
    REDER_METHOD(Clone);
REDER_CLASS_END()
