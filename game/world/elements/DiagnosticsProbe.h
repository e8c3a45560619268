// Developer components dropped onto objects while levels are built: DiagnosticsProbe runs a short
// self-test when it starts (an arc move of its object in play, and two numbers written to a memory
// stream and read back into the log) and keeps two matrices for inspection; MarkerComponent has no
// behaviour and only marks an object.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Matrix4x4.h"
#include "game/characters/pose/PoseKey.h"

class DiagnosticsProbe final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DiagnosticsProbe, RederEngine::MonoBehaviour);
    static constexpr float kArcSeconds = 2.0f;

    // The self-test, then the matrices.
    void Start();
    void CaptureMatrices();

    RederEngine::Matrix4x4 localToWorld;
    // A pose key (angles, scales and offset) to read; may be null.
    Ref<PoseKey> pose;
    RederEngine::Matrix4x4 poseMatrix;
};

class MarkerComponent final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(MarkerComponent, RederEngine::MonoBehaviour);
};
