// The values one step hands to every phase, and the packed body state islands solve on.
#pragma once
#include "engine/physics2d/solver/SolverMath.h"

struct p2StepInfo
{
    float dt;
    float inverseDt;
    float dtRatio; // scales last step's impulses for warm starting
    int32_t velocityIterations;
    int32_t positionIterations;
    bool warmStarting;
};

struct p2BodyPosition
{
    p2Vector2 c; // centre of mass
    float a;
};

struct p2BodyVelocity
{
    p2Vector2 v;
    float w;
};

// What joints see of an island: they read and write only their two bodies' entries.
struct p2ConstraintContext
{
    p2StepInfo step;
    p2BodyPosition* positions;
    p2BodyVelocity* velocities;
};
