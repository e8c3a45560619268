#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/core/math/FloatMath.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// NaN goes to the lower end.
float ClampValue(float v, float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }
} // namespace

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState(MemLabelId label) : startDelay(label)
{
    ResetToDefaults();
}

void ParticleSystemReadOnlyState::ResetToDefaults()
{
    startDelay.Reset(kMinMaxCurveScalar, 0.0f);
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    useRigidbodyForVelocity = true;
    stopAction = kStopActionNone;
    cullingMode = kCullingAutomatic;
    moveWithTransform = kSimulationSpaceLocal;
    scalingMode = kScalingLocal;
    ringBufferMode = 0;
    ringBufferLoopRange = Vector2f(0.0f, 1.0f);
}

void ParticleSystemReadOnlyState::CheckValues()
{
    lengthInSec = ClampValue(lengthInSec, 0.05f, 100000.0f);
    simulationSpeed = ClampValue(simulationSpeed, 0.0f, 100.0f);
    stopAction = Clamp(stopAction, 0, 3);
    cullingMode = Clamp(cullingMode, 0, 3);
    ringBufferMode = Clamp(ringBufferMode, 0, 2);
    moveWithTransform = Clamp(moveWithTransform, 0, 2);
    scalingMode = Clamp(scalingMode, 0, 2);
    ringBufferLoopRange.x = ClampValue(ringBufferLoopRange.x, 0.0f, 1.0f);
    ringBufferLoopRange.y = ClampValue(ringBufferLoopRange.y, 0.0f, 1.0f);
    ClampMinMaxCurveScalars(startDelay, 0.0f, 3.402823466e+38f);
}
