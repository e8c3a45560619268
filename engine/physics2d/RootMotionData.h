// The record an animator sends with "OnAnimatorMoveBuiltin" once it has evaluated root motion;
// a component that applies the motion itself sets handled so the animator leaves the transform.
#pragma once
#include <cstdint>
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    uint8_t didApply;
};
