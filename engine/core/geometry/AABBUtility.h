// Box queries and transforms: distances, corners, containment and the boxes of transformed
// boxes.
#pragma once
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

class Matrix4x4f;

// Σ over the axes of max(|p - c| - e, 0)².
float CalculateSqrDistance(const Vector3f& p, const AABB& box);
// The point of the box nearest to p, and the squared distance to it; a point inside gives itself and 0.
Vector3f CalculateClosestPoint(const Vector3f& p, const AABB& box, float& outSqrDistance);
// Corner k has +extent on x when bit 0 of k is set, on y for bit 1, on z for bit 2.
void GetAABBCorners(const AABB& box, Vector3f corners[8]);

// The tight box of the box under an affine matrix (absolute value of each product before summing).
AABB TransformAABB(const AABB& box, const Matrix4x4f& m);
AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The box under the inverse of (position, rotation).
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
// The eight corners through the 3x4 part, without divide, boxed again.
AABB TransformAABBSlow(const AABB& box, const Matrix4x4f& m);
MinMaxAABB TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& m);

bool IsContainedInAABB(const AABB& inner, const AABB& outer);
