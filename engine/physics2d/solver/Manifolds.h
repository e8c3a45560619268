// Narrow phase: the contact manifold of every pair of shape kinds, in body coordinates.
// Each routine clears pointCount first; 0 points means the shapes do not touch.
#pragma once
#include "engine/physics2d/solver/SolverMath.h"

struct p2CircleShape;
struct p2EdgeShape;
struct p2PolygonShape;

struct p2ClipPoint
{
    p2Vector2 v;
    p2FeaturePair id;
};

void p2CircleVsCircle(p2ContactManifold& manifold, const p2CircleShape& a, const p2Pose& poseA,
                      const p2CircleShape& b, const p2Pose& poseB);
void p2PolygonVsCircle(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                       const p2CircleShape& b, const p2Pose& poseB);
// Both polygons sharp.
void p2PolygonVsPolygon(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                        const p2PolygonShape& b, const p2Pose& poseB);
// Either polygon rounded; falls back to joining the nearest corners.
void p2RoundedPolygons(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                       const p2PolygonShape& b, const p2Pose& poseB);

// Largest separation of poly2 along poly1's side normals, with that side. Stops at the first
// four sides with one beyond stopAbove: the result then says only that the largest is beyond it.
float p2MaxFaceSeparation(int32_t& edge, const p2PolygonShape& poly1, const p2Pose& pose1,
                          const p2PolygonShape& poly2, const p2Pose& pose2, float stopAbove = p2MaxFloat);
void p2IncidentSide(p2ClipPoint clip[2], const p2PolygonShape& poly1, const p2Pose& pose1, int32_t edge1,
                    const p2PolygonShape& poly2, const p2Pose& pose2);
int32_t p2ClipToSide(p2ClipPoint out[2], const p2ClipPoint in[2], p2Vector2 normal, float offset,
                     int32_t vertexIndexA);

void p2EdgeVsCircle(p2ContactManifold& manifold, const p2EdgeShape& a, const p2Pose& poseA, const p2CircleShape& b,
                    const p2Pose& poseB);
void p2EdgeVsPolygon(p2ContactManifold& manifold, const p2EdgeShape& a, const p2Pose& poseA,
                     const p2PolygonShape& b, const p2Pose& poseB);
