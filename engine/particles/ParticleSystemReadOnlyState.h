// The main settings of one particle system: duration, speed, looping, prewarm, play on awake,
// time source, random seed, start delay, simulation space, scaling, stop action, culling and ring
// buffer. Jobs only read them; the main thread writes them through accessors and transfers, and
// every write ends inside the value rules (CheckValues).
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Transform.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

enum ParticleSystemStopAction : int32_t
{
    kStopActionNone = 0,
    kStopActionDisable = 1,
    kStopActionDestroy = 2,
    kStopActionCallback = 3,
};

enum ParticleSystemCullingMode : int32_t
{
    kCullingAutomatic = 0,
    kCullingPauseAndCatchup = 1,
    kCullingPause = 2,
    kCullingAlwaysSimulate = 3,
};

enum ParticleSystemSimulationSpace : int32_t
{
    kSimulationSpaceLocal = 0,
    kSimulationSpaceWorld = 1,
    kSimulationSpaceCustom = 2,
};

enum ParticleSystemScalingMode : int32_t
{
    kScalingHierarchy = 0,
    kScalingLocal = 1,
    kScalingShape = 2,
};

// 0 off; 1 particles never die of age and the oldest is overwritten; 2 they also cycle through
// ringBufferLoopRange.
typedef int32_t ParticleSystemRingBufferMode;

class ParticleSystemReadOnlyState : public IParticleSystemProperties
{
public:
    explicit ParticleSystemReadOnlyState(MemLabelId label);
    // Every default except the custom simulation transform.
    void ResetToDefaults() override;
    // lengthInSec in [0.05, 100000], simulationSpeed in [0, 100], the enumerations in range, the
    // loop range in [0, 1], a non-negative start delay.
    void CheckValues();

    // The main fields as ParticleSystem stores them (inline in its node, converting older data).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    uint32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool useUnscaledTime;
    bool useRigidbodyForVelocity;
    int32_t stopAction;
    int32_t cullingMode;
    int32_t moveWithTransform;
    int32_t scalingMode;
    PPtr<Transform> moveWithCustomTransform;
    ParticleSystemRingBufferMode ringBufferMode;
    Vector2f ringBufferLoopRange;
};

// The stored field carries this meta flag.
inline constexpr uint32_t kRingBufferLoopRangeMetaFlag = 0x200000;

template<class TransferFunction>
void ParticleSystemReadOnlyState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    transfer.Transfer(stopAction, "stopAction");
    transfer.Transfer(cullingMode, "cullingMode");
    transfer.Transfer(ringBufferMode, "ringBufferMode");
    transfer.Transfer(ringBufferLoopRange, "ringBufferLoopRange", kRingBufferLoopRangeMetaFlag);
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(useUnscaledTime, "useUnscaledTime");
    transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(useRigidbodyForVelocity, "useRigidbodyForVelocity");
    transfer.Align();

    const bool reading = TransferFunction::kIsReading;
    if (reading && transfer.IsVersionSmallerOrEqual(1))
    {
        float delay = startDelay.GetScalar();
        transfer.Transfer(delay, "startDelay");
        startDelay.Reset(kMinMaxCurveScalar, delay);
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Align();

    if (reading && transfer.IsVersionSmallerOrEqual(4))
    {
        bool moveWithTransformFlag = moveWithTransform == kSimulationSpaceLocal;
        transfer.Transfer(moveWithTransformFlag, "moveWithTransform");
        moveWithTransform = moveWithTransformFlag ? kSimulationSpaceLocal : kSimulationSpaceWorld;
    }
    else
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");

    if (reading && transfer.IsVersionSmallerOrEqual(1))
        scalingMode = kScalingShape;
    else
        transfer.Transfer(scalingMode, "scalingMode");

    if (reading && transfer.IsVersionSmallerOrEqual(3))
    {
        int32_t seed = 0;
        transfer.Transfer(seed, "randomSeed");
        randomSeed = uint32_t(seed);
        autoRandomSeed = seed == 0;
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        // An automatic seed is drawn anew at every restart: nothing to store.
        int32_t seed = autoRandomSeed ? 0 : int32_t(randomSeed);
        transfer.Transfer(seed, "randomSeed");
    }
    else
    {
        int32_t seed = int32_t(randomSeed);
        transfer.Transfer(seed, "randomSeed");
        if (!(reading && autoRandomSeed))
            randomSeed = uint32_t(seed);
    }
    CheckValues();
}
