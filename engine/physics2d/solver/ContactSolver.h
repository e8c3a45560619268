// Sequential impulses over one island's touching contacts: non-penetration with restitution
// and friction at the velocity level, then position correction.
#pragma once
#include "engine/physics2d/solver/StepInfo.h"

struct p2Contact;
struct p2ScratchStack;

struct p2RigidBody;

struct p2ContactVelocityPoint
{
    p2Vector2 rA, rB;
    float normalImpulse, tangentImpulse;
    float normalMass, tangentMass;
    float velocityBias;
};

struct p2ContactVelocityData
{
    p2ContactVelocityPoint points[p2MaxManifoldPoints];
    p2Vector2 normal;
    p2Matrix22 normalMass;
    p2Matrix22 K;
    int32_t indexA, indexB;
    float invMassA, invMassB, invIA, invIB;
    float friction, restitution;
    int32_t pointCount;
    int32_t contactIndex;
};

struct p2ContactPositionData
{
    p2Vector2 localPoints[p2MaxManifoldPoints];
    p2Vector2 localNormal;
    p2Vector2 localPoint;
    int32_t indexA, indexB;
    float invMassA, invMassB;
    p2Vector2 localCenterA, localCenterB;
    float invIA, invIB;
    int32_t kind;
    float radiusA, radiusB;
    int32_t pointCount;
};

// Where a contact's two bodies sit among its island's body records.
struct p2ContactBodyIndices
{
    int32_t indexA, indexB;
};

struct p2ContactConstraintSolver
{
    p2StepInfo step;
    p2BodyPosition* positions;
    p2BodyVelocity* velocities;
    p2ScratchStack* scratch;
    p2ContactPositionData* positionData;
    p2ContactVelocityData* velocityData;
    p2Contact** contacts;
    int32_t count;
    // One per body record, taken from its angle when the velocities were set up; the position
    // passes bring them up to date as they change the angles.
    p2BodyRotation* rotations;
    int32_t rotationCount; // of this solver's own rotations; the write-back takes them as hints
    // Null: each contact's islandIndexA and islandIndexB.
    const p2ContactBodyIndices* bodyIndices = nullptr;

    // The island's bodies, when given, lend the rotations their transforms hold.
    p2ContactConstraintSolver(const p2StepInfo& stepInfo, p2Contact** islandContacts, int32_t contactCount,
                              p2BodyPosition* bodyPositions, p2BodyVelocity* bodyVelocities, p2ScratchStack& stack,
                              p2RigidBody* const* islandBodies = nullptr);
    // Over constraint arrays and body rotations the caller owns and fills range by range
    // (InitializeConstraints; a rotation per body record), with the bodies' places among the body
    // records per contact from bodyIndices instead of the contacts.
    p2ContactConstraintSolver(const p2StepInfo& stepInfo, p2Contact** islandContacts, int32_t contactCount,
                              p2BodyPosition* bodyPositions, p2BodyVelocity* bodyVelocities,
                              p2ContactPositionData* positionRecords, p2ContactVelocityData* velocityRecords,
                              p2BodyRotation* bodyRotations, const p2ContactBodyIndices* bodyIndices);
    ~p2ContactConstraintSolver();
    p2ContactConstraintSolver(const p2ContactConstraintSolver&) = delete;
    p2ContactConstraintSolver& operator=(const p2ContactConstraintSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    void StoreConstraintImpulses();
    // The per-contact phases over contacts first .. end - 1, for jobs that split them.
    void InitializeConstraints(int32_t first, int32_t end);
    void InitializeVelocityConstraints(int32_t first, int32_t end);
    void StoreConstraintImpulses(int32_t first, int32_t end);
    // True once the deepest separation is within three slops.
    bool SolvePositionConstraints();
    // Moves only the two impact bodies; true within one and a half slops.
    bool SolveTimeOfImpactPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);
};
