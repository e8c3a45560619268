// World values of one entry of a TransformHierarchy, computed by walking parent indices inside
// the block. Transform's own operations use these, and so can jobs that hold TransformAccess
// pairs. Callers make sure no job is writing the block.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/TransformHierarchy.h"

// The rotation as seen through a mirroring scale: x, y and z are multiplied by the sign
// products of the other two scale components (-0 counts as negative). Its own inverse.
Quaternionf FlipRotationForNegativeScale(const Vector3f& scale, const Quaternionf& rotation);
// Unit length; identity when the squared length is not above 1e-30.
Quaternionf NormalizeRotationForStorage(const Quaternionf& rotation);
// 1/s per component, 0 where |s| < 1e-9.
Vector3f InverseScale(const Vector3f& scale);

Vector3f CalculateWorldPosition(const TransformHierarchy& hierarchy, uint32_t index);
Quaternionf CalculateWorldRotation(const TransformHierarchy& hierarchy, uint32_t index);
void CalculateWorldPositionAndRotation(const TransformHierarchy& hierarchy, uint32_t index, Vector3f& position, Quaternionf& rotation);
Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& hierarchy, uint32_t index);
Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& hierarchy, uint32_t index);
// The world rotation taken out of the local-to-world 3x3 part.
Matrix3x3f CalculateWorldRotationAndScale(const TransformHierarchy& hierarchy, uint32_t index);

// From the entry's local space to world space.
Vector3f TransformPointFromEntry(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& point);
Vector3f TransformDirectionFromEntry(const TransformHierarchy& hierarchy, uint32_t index, const Vector3f& direction);
// From world space into the entry's local space (index -1: world space itself).
Vector3f InverseTransformPointUpHierarchy(const TransformHierarchy& hierarchy, int32_t index, const Vector3f& point);
Vector3f InverseTransformDirectionToEntry(const TransformHierarchy& hierarchy, int32_t index, const Vector3f& direction);
Quaternionf InverseTransformRotationUpHierarchy(const TransformHierarchy& hierarchy, int32_t index, const Quaternionf& rotation);

// Writes the entry's local values so that its world pose becomes the given one (the scale as
// far as the parents allow), marks the changes and answers whether anything changed. The
// caller queues the block.
bool SetWorldPose(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation,
                  const Matrix3x3f& rotationAndScale);
