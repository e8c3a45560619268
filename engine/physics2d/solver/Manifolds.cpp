#include "engine/physics2d/solver/Manifolds.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverLanes.h"

namespace
{
// Separations this close keep A's face as the reference, so resting stacks do not flip-flop.
const float kReferenceTolerance = 0.1f * p2LinearSlop;

int32_t NextIndex(int32_t i, int32_t count)
{
    return i + 1 < count ? i + 1 : 0;
}

p2Vector2 IntoPose(const p2Pose& into, const p2Pose& from, p2Vector2 normal)
{
    return InvRotate(into.q, Rotate(from.q, normal));
}

p2Vector2 Midpoint(p2Vector2 a, p2Vector2 b)
{
    return 0.5f * (a + b);
}

// Four sides of poly1 at a time, one lane each; every lane runs the scalar arithmetic of its side
// in the scalar order, poly2's vertices one after the other. Entries past poly1's count are still
// inside its arrays (zero or earlier sides, never garbage) and their lanes are never read.
float MaxFaceSeparation(int32_t& edge, const p2PolygonShape& poly1, const p2Pose& pose1, const p2PolygonShape& poly2,
                        const p2Pose& pose2, float stopAbove)
{
    p2Pose relative = RelativePose(pose2, pose1);
    edge = 0;
    float best = -p2MaxFloat;
    for (int32_t first = 0; first < poly1.count; first += p2Lanes)
    {
        // n = IntoPose(pose2, pose1, normal); v1 = Apply(relative, vertex).
        const p2PointColumns normal(poly1.normals, first);
        const p2Float4 worldX = pose1.q.c * normal.x - pose1.q.s * normal.y;
        const p2Float4 worldY = pose1.q.s * normal.x + pose1.q.c * normal.y;
        const p2Float4 nx = pose2.q.c * worldX + pose2.q.s * worldY;
        const p2Float4 ny = -pose2.q.s * worldX + pose2.q.c * worldY;
        const p2PointColumns vertex(poly1.vertices, first);
        const p2Float4 v1x = relative.q.c * vertex.x - relative.q.s * vertex.y + relative.p.x;
        const p2Float4 v1y = relative.q.s * vertex.x + relative.q.c * vertex.y + relative.p.y;

        p2Float4 separation = p2Float4{} + p2MaxFloat;
        for (int32_t j = 0; j < poly2.count; ++j)
        {
            const p2Float4 s = nx * (poly2.vertices[j].x - v1x) + ny * (poly2.vertices[j].y - v1y);
            separation = s < separation ? s : separation;
        }
        for (int32_t k = 0; k < p2Lanes && first + k < poly1.count; ++k)
        {
            if (separation[k] > best)
            {
                best = separation[k];
                edge = first + k;
            }
        }
        if (best > stopAbove)
            return best;
    }
    return best;
}

void IncidentSide(p2ClipPoint clip[2], const p2PolygonShape& poly1, const p2Pose& pose1, int32_t edge1,
                    const p2PolygonShape& poly2, const p2Pose& pose2)
{
    p2Vector2 normal1 = IntoPose(pose2, pose1, poly1.normals[edge1]);
    int32_t index = 0;
    float minDot = p2MaxFloat;
    for (int32_t i = 0; i < poly2.count; ++i)
    {
        float dot = Dot(normal1, poly2.normals[i]);
        if (dot <= minDot)
        {
            minDot = dot;
            index = i;
        }
    }
    int32_t i1 = index;
    int32_t i2 = NextIndex(i1, poly2.count);
    clip[0].v = Apply(pose2, poly2.vertices[i1]);
    clip[0].id = {uint8_t(edge1), uint8_t(i1), kP2FeatureFace, kP2FeatureVertex};
    clip[1].v = Apply(pose2, poly2.vertices[i2]);
    clip[1].id = {uint8_t(edge1), uint8_t(i2), kP2FeatureFace, kP2FeatureVertex};
}

int32_t ClipToSide(p2ClipPoint out[2], const p2ClipPoint in[2], p2Vector2 normal, float offset, int32_t vertexIndexA)
{
    int32_t count = 0;
    float d0 = Dot(normal, in[0].v) - offset;
    float d1 = Dot(normal, in[1].v) - offset;
    if (d0 <= 0.0f)
        out[count++] = in[0];
    if (d1 <= 0.0f)
        out[count++] = in[1];
    if (d0 * d1 < 0.0f)
    {
        float interp = d0 / (d0 - d1);
        out[count].v = in[0].v + interp * (in[1].v - in[0].v);
        out[count].id = {uint8_t(vertexIndexA), in[0].id.indexB, kP2FeatureVertex, kP2FeatureFace};
        ++count;
    }
    return count;
}

// Shared clipping of the two polygon routines; when clipping leaves fewer than two points or
// keeps none, the rounded routine joins the nearest corners instead. Flattened: on a pair of
// boxes the calls to the routines above cost about as much as their bodies.
[[gnu::flatten]] void ClipPolygons(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA, const p2PolygonShape& b,
                  const p2Pose& poseB, bool rounded)
{
    float totalRadius = a.radius + b.radius;
    int32_t edgeA = 0;
    float separationA = MaxFaceSeparation(edgeA, a, poseA, b, poseB, totalRadius);
    if (separationA > totalRadius)
        return;
    int32_t edgeB = 0;
    float separationB = MaxFaceSeparation(edgeB, b, poseB, a, poseA, totalRadius);
    if (separationB > totalRadius)
        return;

    const p2PolygonShape* poly1;
    const p2PolygonShape* poly2;
    p2Pose pose1, pose2;
    int32_t edge1;
    bool flip;
    if (separationB > separationA + kReferenceTolerance)
    {
        poly1 = &b;
        poly2 = &a;
        pose1 = poseB;
        pose2 = poseA;
        edge1 = edgeB;
        manifold.kind = p2ContactManifold::FaceB;
        flip = true;
    }
    else
    {
        poly1 = &a;
        poly2 = &b;
        pose1 = poseA;
        pose2 = poseB;
        edge1 = edgeA;
        manifold.kind = p2ContactManifold::FaceA;
        flip = false;
    }

    p2ClipPoint incident[2];
    IncidentSide(incident, *poly1, pose1, edge1, *poly2, pose2);

    int32_t i2 = NextIndex(edge1, poly1->count);
    p2Vector2 r1 = poly1->vertices[edge1];
    p2Vector2 r2 = poly1->vertices[i2];
    p2Vector2 localTangent = Normalized(r2 - r1);
    p2Vector2 localNormal{localTangent.y, -localTangent.x};
    p2Vector2 planePoint = Midpoint(r1, r2);
    p2Vector2 tangent = Rotate(pose1.q, localTangent);
    p2Vector2 normal{tangent.y, -tangent.x};
    r1 = Apply(pose1, r1);
    r2 = Apply(pose1, r2);

    float frontOffset = Dot(normal, r1);
    float sideOffset1 = -Dot(tangent, r1) + totalRadius;
    float sideOffset2 = Dot(tangent, r2) + totalRadius;

    p2ClipPoint clip1[2];
    p2ClipPoint clip2[2];
    bool clipped = ClipToSide(clip1, incident, -tangent, sideOffset1, edge1) >= 2 &&
                   ClipToSide(clip2, clip1, tangent, sideOffset2, i2) >= 2;
    if (clipped)
    {
        manifold.localNormal = localNormal;
        manifold.localPoint = planePoint;
        int32_t pointCount = 0;
        for (int32_t i = 0; i < p2MaxManifoldPoints; ++i)
        {
            float separation = Dot(normal, clip2[i].v) - frontOffset;
            if (separation <= totalRadius)
            {
                p2ContactPoint& point = manifold.points[pointCount++];
                point.localPoint = InvApply(pose2, clip2[i].v);
                point.id = flip ? clip2[i].id.Flipped() : clip2[i].id;
            }
        }
        manifold.pointCount = pointCount;
        if (pointCount > 0)
            return;
    }
    if (!rounded)
        return;

    // Corner fallback: the nearest reference corner and the incident corner nearest to it.
    p2Vector2 k0 = incident[0].v;
    p2Vector2 k1 = incident[1].v;
    float d1 = p2MinNumber(DistanceSquared(k0, r1), DistanceSquared(k1, r1));
    float d2 = p2MinNumber(DistanceSquared(k0, r2), DistanceSquared(k1, r2));
    p2Vector2 referenceCorner, incidentCorner;
    if (d1 < d2)
    {
        if (d1 > totalRadius * totalRadius)
            return;
        referenceCorner = r1;
    }
    else
    {
        if (d2 > totalRadius * totalRadius)
            return;
        referenceCorner = r2;
    }
    incidentCorner = DistanceSquared(k0, referenceCorner) < DistanceSquared(k1, referenceCorner) ? k0 : k1;

    manifold.kind = p2ContactManifold::Circles;
    manifold.localNormal = {0.0f, 0.0f};
    manifold.pointCount = 1;
    manifold.points[0].id = {0, 0, 0, 0};
    if (!flip)
    {
        manifold.localPoint = InvApply(poseA, referenceCorner);
        manifold.points[0].localPoint = InvApply(poseB, incidentCorner);
    }
    else
    {
        manifold.localPoint = InvApply(poseA, incidentCorner);
        manifold.points[0].localPoint = InvApply(poseB, referenceCorner);
    }
}
}

void p2CircleVsCircle(p2ContactManifold& manifold, const p2CircleShape& a, const p2Pose& poseA,
                      const p2CircleShape& b, const p2Pose& poseB)
{
    manifold.pointCount = 0;
    p2Vector2 pA = Apply(poseA, a.center);
    p2Vector2 pB = Apply(poseB, b.center);
    float totalRadius = a.radius + b.radius;
    if (DistanceSquared(pA, pB) > totalRadius * totalRadius)
        return;
    manifold.kind = p2ContactManifold::Circles;
    manifold.localPoint = a.center;
    manifold.localNormal = {0.0f, 0.0f};
    manifold.pointCount = 1;
    manifold.points[0].localPoint = b.center;
    manifold.points[0].id = {0, 0, 0, 0};
}

void p2PolygonVsCircle(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                       const p2CircleShape& b, const p2Pose& poseB)
{
    manifold.pointCount = 0;
    p2Vector2 c = InvApply(poseA, Apply(poseB, b.center));
    float totalRadius = a.radius + b.radius;

    int32_t side = 0;
    float separation = -p2MaxFloat;
    for (int32_t i = 0; i < a.count; ++i)
    {
        float s = Dot(a.normals[i], c - a.vertices[i]);
        if (s > totalRadius)
            return;
        if (s > separation)
        {
            separation = s;
            side = i;
        }
    }

    p2Vector2 q1 = a.vertices[side];
    p2Vector2 q2 = a.vertices[NextIndex(side, a.count)];
    if (separation < p2Epsilon)
    {
        manifold.kind = p2ContactManifold::FaceA;
        manifold.localNormal = a.normals[side];
        manifold.localPoint = Midpoint(q1, q2);
    }
    else
    {
        float u1 = Dot(c - q1, q2 - q1);
        float u2 = Dot(c - q2, q1 - q2);
        if (u1 <= 0.0f)
        {
            if (DistanceSquared(c, q1) > totalRadius * totalRadius)
                return;
            manifold.kind = p2ContactManifold::FaceA;
            manifold.localNormal = Normalized(c - q1);
            manifold.localPoint = q1;
        }
        else if (u2 <= 0.0f)
        {
            if (DistanceSquared(c, q2) > totalRadius * totalRadius)
                return;
            manifold.kind = p2ContactManifold::FaceA;
            manifold.localNormal = Normalized(c - q2);
            manifold.localPoint = q2;
        }
        else
        {
            p2Vector2 m = Midpoint(q1, q2);
            if (Dot(c - m, a.normals[side]) > totalRadius)
                return;
            manifold.kind = p2ContactManifold::FaceA;
            manifold.localNormal = a.normals[side];
            manifold.localPoint = m;
        }
    }
    manifold.pointCount = 1;
    manifold.points[0].localPoint = b.center;
    manifold.points[0].id = {0, 0, 0, 0};
}




// The routines above under their public names; ClipPolygons calls them directly, where the
// compiler may inline them (a public function could be replaced at link time, so it is not).
float p2MaxFaceSeparation(int32_t& edge, const p2PolygonShape& poly1, const p2Pose& pose1,
                          const p2PolygonShape& poly2, const p2Pose& pose2, float stopAbove)
{
    return MaxFaceSeparation(edge, poly1, pose1, poly2, pose2, stopAbove);
}

void p2IncidentSide(p2ClipPoint clip[2], const p2PolygonShape& poly1, const p2Pose& pose1, int32_t edge1,
                    const p2PolygonShape& poly2, const p2Pose& pose2)
{
    IncidentSide(clip, poly1, pose1, edge1, poly2, pose2);
}

int32_t p2ClipToSide(p2ClipPoint out[2], const p2ClipPoint in[2], p2Vector2 normal, float offset, int32_t vertexIndexA)
{
    return ClipToSide(out, in, normal, offset, vertexIndexA);
}

void p2PolygonVsPolygon(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                        const p2PolygonShape& b, const p2Pose& poseB)
{
    manifold.pointCount = 0;
    ClipPolygons(manifold, a, poseA, b, poseB, false);
}

void p2RoundedPolygons(p2ContactManifold& manifold, const p2PolygonShape& a, const p2Pose& poseA,
                       const p2PolygonShape& b, const p2Pose& poseB)
{
    manifold.pointCount = 0;
    ClipPolygons(manifold, a, poseA, b, poseB, true);
}
