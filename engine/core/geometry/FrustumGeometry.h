// Geometry of camera and light volumes: frustum corners and slices, the clip-space box of a
// light volume, the points of a frustum slice clipped to the scene box and extended toward a
// light, bounding spheres and the spot light pyramid.
//
// Frustum corners come in the order of the normalised device coordinates they stem from:
// 0 (-1,-1,-1), 1 (1,-1,-1), 2 (1,1,-1), 3 (-1,1,-1), 4 (-1,-1,1), 5 (1,-1,1), 6 (1,1,1),
// 7 (-1,1,1): 0-3 on the near plane, corner i + 4 behind corner i.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/Vector3.h"

class Matrix4x4f;

// A corner whose w is within 1e-7 of zero becomes the origin.
void CalculateFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f corners[8]);
// Corners of the part between the fractions nearFraction and farFraction of the depth.
void GetFrustumSlice(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f slice[8]);
// The normalised-device-coordinate box of the polygons' visible parts (clipped against w >= 0
// and z + w >= 0), clamped to [-1, 1]; the empty box (+inf, -inf) when nothing is in view.
// The polygons' vertices follow one another in points.
MinMaxAABB CalculateClipSpaceBounds(const Vector3f* points, const uint8_t* polygonVertexCounts, int polygonCount, const Matrix4x4f& viewProjection);
// Appends the vertices of the frustum clipped to the box, each followed by the point where the
// ray from it against direction leaves the box (when it crosses the box).
void CalculateFrustumBoxHullPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box, dynamic_array<Vector3f>& outPoints);
// Keeps the part on the plane's positive side; crossing points are also appended to cap.
// Polygons of 2 or fewer vertices give nothing. True when anything is left.
bool ClipConvexPolygonByPlane(const Vector3f* vertices, int vertexCount, const Plane& plane, dynamic_array<Vector3f>& out, dynamic_array<Vector3f>& cap);
void CalculateFrustumBoundingSphere(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points; coplanar points give a non-finite result.
void CalculateCircumsphere(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
// Apex, then the four base corners at distance along z, for the cotangent of the half angle.
void CalculateSpotLightPyramid(const Matrix4x4f& lightToWorld, float distance, float cotangent, Vector3f points[5]);
