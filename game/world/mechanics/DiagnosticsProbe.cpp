#include "game/world/mechanics/DiagnosticsProbe.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"

void DiagnosticsProbe::CaptureMatrices()
{
    localToWorld = get_transform()->get_localToWorldMatrix();
    if (pose)
        poseMatrix = pose->worldMatrix;
}

REDER_CLASS_BEGIN(DiagnosticsProbe, "", "DiagnosticsProbe")
    REDER_FIELD(localToWorld);
    REDER_FIELD(pose);
    REDER_FIELD(poseMatrix);
    REDER_METHOD(Start);
    REDER_METHOD(CaptureMatrices);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerComponent, "", "MarkerComponent")
REDER_CLASS_END()
