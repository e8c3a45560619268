// What the particle system hands the 2D physics module and gets back when its particles collide
// with, push, or pass through 2D colliders.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector3.h"

typedef int32_t InstanceID;

// Four particles side by side, one lane each. Start is the position before the update's move,
// end after it; a lane whose index is not below the particle count holds no particle.
struct ParticlePacket2D
{
    int32_t index[4];
    float startX[4];
    float startY[4];
    float z[4];
    float endX[4];
    float endY[4];
    float unused[4];
    float radius[4];
};

// A packet for the trigger test, with the lanes' inside flags, which the test only ever sets.
struct ParticleTriggerPacket2D
{
    ParticlePacket2D particles;
    int32_t inside[4];
};

// The particle collision module's settings.
struct ParticleCollisionSettings2D
{
    int32_t layerMask;
    int32_t maxCollisionShapes;
    float colliderForce;
    uint8_t collidesWithDynamic;
    uint8_t multiplyColliderForceByParticleSize;
    uint8_t multiplyColliderForceByParticleSpeed;
    uint8_t multiplyColliderForceByCollisionAngle;
};

// The first hit of one particle.
struct ParticleCollision2D
{
    int32_t particleIndex;
    Vector3f startPosition;
    Vector3f direction; // of the motion; zero when the particle hardly moved
    Vector3f normal;    // from the collider towards the particle
    Vector3f position;  // where the particle touches, pushed out of the collider
    InstanceID collider;
    InstanceID rigidbody; // the attached Rigidbody2D's, else the collider's own
};

// A push to apply on the main thread. The body is named by ID: it may be gone by then.
struct ParticleForce2D
{
    Vector3f force;
    Vector3f point;
    InstanceID rigidbody;
};
