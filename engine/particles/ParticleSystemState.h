// The run-time state of one particle system: playback, timing, emitter transforms and motion,
// bounds and the emission bookkeeping. Written by the system's own job during the frame and by
// the main thread after it synced.
#pragma once
#include <cstdint>
#include <limits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/particles/EmissionModule.h"

enum ParticleSystemPlayState : int32_t
{
    kParticlePlayStateStopped = 0,
    kParticlePlayStatePlaying = 1,
    kParticlePlayStatePaused = 2,
};

// Emission recorded by a procedural step and turned into particles in closed form at its end.
struct ParticlePendingEmission
{
    // Time since the end of the emitting step (grows with each later step).
    float age = 0.0f;
    // The step's length and the emission spacing of its particles, as a particle emitted in the
    // step would have had them (its share of the step is interval × (accumulator + k)).
    float stepLength = 0.0f;
    float interval = 0.0f;
    float accumulator = 0.0f;
    // Normalized loop times at the start and end of the step.
    float startLoopTime = 0.0f;
    float endLoopTime = 0.0f;
    uint32_t count = 0;
};

// A push a particle gave a rigidbody, applied on the main thread (the body is named by ID: it
// may be gone by then).
struct ParticleColliderForce
{
    Vector3f force;
    Vector3f point;
    int32_t rigidbody = 0;
};

struct ParticleSystemState
{
    ParticleSystemState() : pendingEmissions(kMemParticles), colliderForces(kMemParticles)
    {
        emitterMatrix.SetIdentity();
        simulationMatrix.SetIdentity();
        inverseMatrix.SetIdentity();
        emitterRotationMatrix.SetIdentity();
    }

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
    // Emitter local-to-world (scaling mode applied), the simulation space's matrix and the
    // emitter matrix's inverse (UpdateTransforms).
    Matrix4x4f emitterMatrix;
    Matrix4x4f simulationMatrix;
    Matrix4x4f inverseMatrix;
    Quaternionf emitterRotation = Quaternionf::identity();
    Matrix3x3f emitterRotationMatrix;
    // The scale the shape is emitted with and the particles' own scale (what module spaces
    // scale by), per scaling mode.
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f localScale{1.0f, 1.0f, 1.0f};
    Vector3f previousEmitterPosition;
    Vector3f emitterVelocity;
    // The rigidbody the emitter moves with (useRigidbodyForVelocity): its reported velocity
    // replaces its own displacement in the emitter velocity.
    bool hasRigidbodyVelocity = false;
    Vector3f rigidbodyVelocity;
    Vector3f rigidbodyPosition;
    Vector3f previousRigidbodyPosition;
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    float scriptSizeBound = 0.0f;
    // The renderer's render mode (-1 without one) and stretch, read on the main thread each frame.
    int32_t rendererMode = -1;
    float stretchVelocityScale = 0.0f;
    float stretchLengthScale = 0.0f;
    uint32_t rendererNoiseStreams = 0;
    // This frame's world-collision rays, a multiple of 4 (the collision step uses them up).
    int64_t rayBudget = 0;
    // Where the next world-collision ray window starts; it walks over the particles by the budget.
    int64_t nextRayIndex = 0;
    float loopTime = 0.0f;
    int32_t ringBufferCursor = 0;
    EmissionState emission;
    dynamic_array<ParticlePendingEmission> pendingEmissions;
    dynamic_array<ParticleColliderForce> colliderForces;
    // Whether this system's transform interests are on.
    bool transformInterest = false;
};
