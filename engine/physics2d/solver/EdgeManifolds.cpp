// Edges know their neighbours so that a body sliding along an outline of edges meets no
// internal corners: a region owned by a neighbour gives no contact, and polygon normals are
// kept within the limits the neighbours allow.
#include "engine/physics2d/solver/Manifolds.h"
#include "engine/physics2d/solver/PolygonShape.h"

void p2EdgeVsCircle(p2ContactManifold& manifold, const p2EdgeShape& a, const p2Pose& poseA, const p2CircleShape& b,
                    const p2Pose& poseB)
{
    manifold.pointCount = 0;
    p2Vector2 Q = InvApply(poseA, Apply(poseB, b.center));
    p2Vector2 A = a.start;
    p2Vector2 B = a.end;
    p2Vector2 e = B - A;
    float totalRadius = a.radius + b.radius;
    float u = Dot(e, B - Q);
    float v = Dot(e, Q - A);

    if (v <= 0.0f)
    {
        if (DistanceSquared(Q, A) > totalRadius * totalRadius)
            return;
        if (a.hasPrevious && Dot(A - a.previous, A - Q) > 0.0f)
            return;
        manifold.kind = p2ContactManifold::Circles;
        manifold.localPoint = A;
        manifold.localNormal = {0.0f, 0.0f};
        manifold.points[0].id = {0, 0, 0, 0};
    }
    else if (u <= 0.0f)
    {
        if (DistanceSquared(Q, B) > totalRadius * totalRadius)
            return;
        if (a.hasNext && Dot(a.next - B, Q - B) > 0.0f)
            return;
        manifold.kind = p2ContactManifold::Circles;
        manifold.localPoint = B;
        manifold.localNormal = {0.0f, 0.0f};
        manifold.points[0].id = {1, 0, 0, 0};
    }
    else
    {
        float ee = Dot(e, e);
        p2Vector2 sum = u * A + v * B;
        p2Vector2 P{sum.x / ee, sum.y / ee};
        if (DistanceSquared(Q, P) > totalRadius * totalRadius)
            return;
        p2Vector2 n{-e.y, e.x};
        if (Dot(n, Q - A) < 0.0f)
            n = -n;
        n.Normalize();
        manifold.kind = p2ContactManifold::FaceA;
        manifold.localNormal = n;
        manifold.localPoint = A;
        manifold.points[0].id = {0, 0, kP2FeatureFace, kP2FeatureVertex};
    }
    manifold.pointCount = 1;
    manifold.points[0].localPoint = b.center;
}

namespace
{
struct SeparatingAxis
{
    enum Kind
    {
        None = 0,
        EdgeA = 1,
        PolygonB = 2,
    };

    int32_t kind;
    int32_t index;
    float separation;
};

struct p2EdgePolygonCollider
{
    int32_t count;
    p2Vector2 vertices[p2MaxPolygonVertices];
    p2Vector2 normals[p2MaxPolygonVertices];
    p2Pose xf;
    p2Vector2 centroidB;
    p2Vector2 previous, start, end, next;
    p2Vector2 normal0, normal1, normal2;
    p2Vector2 lowerLimit, upperLimit;
    float radius;
    bool front;
    p2Vector2 normal;

    void Collide(p2ContactManifold& manifold, const p2EdgeShape& edgeA, const p2Pose& poseA,
                 const p2PolygonShape& polygonB, const p2Pose& poseB);
    void ChooseSide(const p2EdgeShape& edgeA);
    SeparatingAxis EdgeAxis() const;
    SeparatingAxis PolygonAxis() const;
};

void p2EdgePolygonCollider::ChooseSide(const p2EdgeShape& edgeA)
{
    p2Vector2 edge1 = Normalized(end - start);
    normal1 = {edge1.y, -edge1.x};
    bool offset1 = Dot(normal1, centroidB - start) >= 0.0f;
    bool offset0 = false, offset2 = false, convex1 = false, convex2 = false;
    if (edgeA.hasPrevious)
    {
        p2Vector2 edge0 = Normalized(start - previous);
        normal0 = {edge0.y, -edge0.x};
        convex1 = Cross(edge0, edge1) >= 0.0f;
        offset0 = Dot(normal0, centroidB - previous) >= 0.0f;
    }
    if (edgeA.hasNext)
    {
        p2Vector2 edge2 = Normalized(next - end);
        normal2 = {edge2.y, -edge2.x};
        convex2 = Cross(edge1, edge2) > 0.0f;
        offset2 = Dot(normal2, centroidB - end) >= 0.0f;
    }

    const p2Vector2 n0 = normal0, n1 = normal1, n2 = normal2;
    auto choose = [&](bool isFront, p2Vector2 frontLower, p2Vector2 frontUpper, p2Vector2 backLower,
                      p2Vector2 backUpper) {
        front = isFront;
        lowerLimit = front ? frontLower : backLower;
        upperLimit = front ? frontUpper : backUpper;
    };
    if (edgeA.hasPrevious && edgeA.hasNext)
    {
        if (convex1 && convex2)
            choose(offset0 || offset1 || offset2, n0, n2, -n1, -n1);
        else if (convex1)
            choose(offset0 || (offset1 && offset2), n0, n1, -n2, -n1);
        else if (convex2)
            choose(offset2 || (offset0 && offset1), n1, n2, -n1, -n0);
        else
            choose(offset0 && offset1 && offset2, n1, n1, -n2, -n0);
    }
    else if (edgeA.hasPrevious)
    {
        if (convex1)
            choose(offset0 || offset1, n0, -n1, n1, -n1);
        else
            choose(offset0 && offset1, n1, -n1, n1, -n0);
    }
    else if (edgeA.hasNext)
    {
        if (convex2)
            choose(offset1 || offset2, -n1, n2, -n1, n1);
        else
            choose(offset1 && offset2, -n1, n1, -n2, n1);
    }
    else
    {
        choose(offset1, -n1, -n1, n1, n1);
    }
    normal = front ? n1 : -n1;
}

SeparatingAxis p2EdgePolygonCollider::EdgeAxis() const
{
    SeparatingAxis axis{SeparatingAxis::EdgeA, front ? 0 : 1, p2MaxFloat};
    for (int32_t i = 0; i < count; ++i)
    {
        float s = Dot(normal, vertices[i] - start);
        if (s < axis.separation)
            axis.separation = s;
    }
    return axis;
}

SeparatingAxis p2EdgePolygonCollider::PolygonAxis() const
{
    SeparatingAxis axis{SeparatingAxis::None, -1, -p2MaxFloat};
    p2Vector2 perp{-normal.y, normal.x};
    for (int32_t i = 0; i < count; ++i)
    {
        p2Vector2 n = -normals[i];
        float s = p2MinNumber(Dot(n, vertices[i] - start), Dot(n, vertices[i] - end));
        if (s > radius)
            return {SeparatingAxis::PolygonB, i, s};

        // Normals outside the range the neighbours allow would snag on internal corners.
        if (Dot(n, perp) >= 0.0f)
        {
            if (Dot(n - upperLimit, normal) < -p2AngularSlop)
                continue;
        }
        else if (Dot(n - lowerLimit, normal) < -p2AngularSlop)
        {
            continue;
        }
        if (s > axis.separation)
            axis = {SeparatingAxis::PolygonB, i, s};
    }
    return axis;
}

void p2EdgePolygonCollider::Collide(p2ContactManifold& manifold, const p2EdgeShape& edgeA, const p2Pose& poseA,
                                  const p2PolygonShape& polygonB, const p2Pose& poseB)
{
    xf = RelativePose(poseA, poseB);
    centroidB = Apply(xf, polygonB.centroid);
    previous = edgeA.previous;
    start = edgeA.start;
    end = edgeA.end;
    next = edgeA.next;
    normal0 = normal2 = {0.0f, 0.0f};
    ChooseSide(edgeA);

    count = polygonB.count;
    for (int32_t i = 0; i < count; ++i)
    {
        vertices[i] = Apply(xf, polygonB.vertices[i]);
        normals[i] = Rotate(xf.q, polygonB.normals[i]);
    }
    radius = polygonB.radius + edgeA.radius;
    manifold.pointCount = 0;

    SeparatingAxis edgeAxis = EdgeAxis();
    if (edgeAxis.separation > radius)
        return;
    SeparatingAxis polygonAxis = PolygonAxis();
    if (polygonAxis.kind != SeparatingAxis::None && polygonAxis.separation > radius)
        return;

    const float kRelativeTolerance = 0.98f;
    const float kAbsoluteTolerance = 0.001f;
    SeparatingAxis primary = edgeAxis;
    if (polygonAxis.kind != SeparatingAxis::None &&
        polygonAxis.separation > kRelativeTolerance * edgeAxis.separation + kAbsoluteTolerance)
        primary = polygonAxis;

    p2ClipPoint incident[2];
    int32_t i1, i2;
    p2Vector2 r1, r2, refNormal;
    if (primary.kind == SeparatingAxis::EdgeA)
    {
        manifold.kind = p2ContactManifold::FaceA;
        int32_t best = 0;
        float bestDot = Dot(normal, normals[0]);
        for (int32_t i = 1; i < count; ++i)
        {
            float dot = Dot(normal, normals[i]);
            if (dot < bestDot)
            {
                bestDot = dot;
                best = i;
            }
        }
        int32_t j1 = best;
        int32_t j2 = j1 + 1 < count ? j1 + 1 : 0;
        incident[0] = {vertices[j1], {0, uint8_t(j1), kP2FeatureFace, kP2FeatureVertex}};
        incident[1] = {vertices[j2], {0, uint8_t(j2), kP2FeatureFace, kP2FeatureVertex}};
        if (front)
        {
            i1 = 0;
            i2 = 1;
            r1 = start;
            r2 = end;
            refNormal = normal1;
        }
        else
        {
            i1 = 1;
            i2 = 0;
            r1 = end;
            r2 = start;
            refNormal = -normal1;
        }
    }
    else
    {
        manifold.kind = p2ContactManifold::FaceB;
        uint8_t index = uint8_t(primary.index);
        incident[0] = {start, {0, index, kP2FeatureVertex, kP2FeatureFace}};
        incident[1] = {end, {0, index, kP2FeatureVertex, kP2FeatureFace}};
        i1 = primary.index;
        i2 = i1 + 1 < count ? i1 + 1 : 0;
        r1 = vertices[i1];
        r2 = vertices[i2];
        refNormal = normals[i1];
    }

    p2Vector2 sideNormal1{refNormal.y, -refNormal.x};
    p2Vector2 sideNormal2 = -sideNormal1;
    float sideOffset1 = Dot(sideNormal1, r1);
    float sideOffset2 = Dot(sideNormal2, r2);
    p2ClipPoint clip1[2];
    p2ClipPoint clip2[2];
    if (p2ClipToSide(clip1, incident, sideNormal1, sideOffset1, i1) < 2)
        return;
    if (p2ClipToSide(clip2, clip1, sideNormal2, sideOffset2, i2) < 2)
        return;

    if (primary.kind == SeparatingAxis::EdgeA)
    {
        manifold.localNormal = refNormal;
        manifold.localPoint = r1;
    }
    else
    {
        manifold.localNormal = polygonB.normals[i1];
        manifold.localPoint = polygonB.vertices[i1];
    }

    int32_t pointCount = 0;
    for (int32_t i = 0; i < p2MaxManifoldPoints; ++i)
    {
        if (Dot(refNormal, clip2[i].v - r1) > radius)
            continue;
        p2ContactPoint& point = manifold.points[pointCount++];
        if (primary.kind == SeparatingAxis::EdgeA)
        {
            point.localPoint = InvApply(xf, clip2[i].v);
            point.id = clip2[i].id;
        }
        else
        {
            point.localPoint = clip2[i].v;
            point.id = clip2[i].id.Flipped();
        }
    }
    manifold.pointCount = pointCount;
}
}

void p2EdgeVsPolygon(p2ContactManifold& manifold, const p2EdgeShape& a, const p2Pose& poseA,
                     const p2PolygonShape& b, const p2Pose& poseB)
{
    p2EdgePolygonCollider collider;
    collider.Collide(manifold, a, poseA, b, poseB);
}
