// Conversions between Euler angles, quaternions and rotation matrices, and the from-to and
// look rotations. Angles are radians throughout.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

// The order in which the three axis rotations are applied; stored as int32 by curves.
enum RotationOrder : int32_t
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kDefaultRotationOrder = kOrderZXY,
};

// Orders outside 0…5 give identity.
Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order = kDefaultRotationOrder);
// Angles in [-π, π] of a unit quaternion. At gimbal lock the first-applied angle is 0.
// Orders outside 0…5 give zeros.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order = kDefaultRotationOrder);
// The animation runtime's form: the same angles away from gimbal lock, but at gimbal lock the
// last-applied angle is 0. Returns (x, y, z, 0); orders outside 0…5 give zeros.
Vector4f QuaternionToEulerVectorized(const Quaternionf& q, RotationOrder order = kDefaultRotationOrder);

// The quaternion is not normalised first.
void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
// Writes the 3x3 part; row 3 and column 3 become those of identity.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
// Of an orthonormal matrix; the result is normalised.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// Rotation taking the unit vector from onto the unit vector to.
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& m);
Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to);
// Normalises both first; identity when either is shorter than 1e-5.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// Columns x, y, z of a frame looking along view with up as the hint. Degenerate input gives
// false with identity in m; an unstable result gives false with m untouched.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m);
// False, with q untouched, when LookRotationToMatrix fails.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& q);
