#include "game/world/camera/CameraState.h"

void CameraState::Set(RederEngine::Vector3 p, RederEngine::Vector3 current, RederEngine::Vector3 target, RederEngine::Vector2 half, bool snap, RederEngine::Vector2 lead)
{
    position = p;
    currentPosition = current;
    rawTarget = target;
    halfExtents = half;
    snapped = snap;
    leadOffset = lead;
}

REDER_CLASS_BEGIN(CameraState, "", "CameraState")
    REDER_FIELD(position);
    REDER_FIELD(rotation);
    REDER_FIELD(currentPosition);
    REDER_FIELD(rawTarget);
    REDER_FIELD(halfExtents);
    REDER_FIELD(snapped);
    REDER_FIELD(leadOffset);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Set);
    REDER_METHOD(get_CurrentPosition);
    REDER_METHOD(get_RawTarget);
    REDER_METHOD(get_HalfExtents);
    REDER_METHOD(get_Snapped);
    REDER_METHOD(get_LeadOffset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraModifier, "", "CameraModifier")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
