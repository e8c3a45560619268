// Developer components dropped onto objects while levels are built: DiagnosticsProbe keeps two
// matrices for inspection; MarkerComponent has no behaviour and only marks an object.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Matrix4x4.h"
#include "game/characters/pose/FrameRange.h"

class DiagnosticsProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DiagnosticsProbe, RederEngine::MonoBehaviour);

    // Takes them when the probe starts.
    void Start() { CaptureMatrices(); }
    void CaptureMatrices();

    RederEngine::Matrix4x4 localToWorld;
    // A pose animation frame to read; may be null.
    Ref<FrameCursor> pose;
    RederEngine::Matrix4x4 poseMatrix;
};

class MarkerComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MarkerComponent, RederEngine::MonoBehaviour);
};
