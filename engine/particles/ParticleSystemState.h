// The run-time state of one particle system: playback, timing, emitter transforms and motion,
// bounds and the emission bookkeeping. Written by the system's own job during the frame and by
// the main thread after it synced.
#pragma once
#include <cstdint>
#include <limits>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/EmissionModule.h"

enum ParticleSystemPlayState : int32_t
{
    kParticlePlayStateStopped = 0,
    kParticlePlayStatePlaying = 1,
    kParticlePlayStatePaused = 2,
};

struct ParticleSystemState
{
    ParticleSystemState() { emitterMatrix.SetIdentity(); }

    float accumulatedTime = 0.0f;
    float startDelay = 0.0f;
    int32_t playState = kParticlePlayStateStopped;
    bool needsRestart = true;
    bool stopEmitting = false;
    bool drivenByParent = false;
    // Driven by a parent since it last played on its own: it never runs a stop action.
    bool isSubEmitter = false;
    bool procedural = true;
    bool nonProceduralEvent = false;
    bool transformChanged = false;
    bool scriptRotation3D = false;
    bool scriptSize3D = false;
    bool culled = false;
    bool resetEmitterVelocity = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    uint32_t loopCount = 0;
    Matrix4x4f emitterMatrix;
    Vector3f previousEmitterPosition;
    Vector3f emitterVelocity;
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    float scriptSizeBound = 0.0f;
    // This frame's world-collision rays, a multiple of 4 (the collision step uses them up).
    int64_t rayBudget = 0;
    float loopTime = 0.0f;
    int32_t ringBufferCursor = 0;
    EmissionState emission;
    // New particles take ParticleSeedAt(seed, count) as their seeds (their per-particle random
    // numbers derive from them); both are set at restart.
    uint32_t particleSeed = 0;
    uint64_t emittedCount = 0;
};
