#include "engine/physics2d/solver/Distance.h"
#include "engine/physics2d/solver/PolygonShape.h"

void p2ConvexProxy::FromShape(const p2Shape& shape, int32_t childIndex)
{
    switch (shape.type)
    {
    case p2Shape::kCircle:
        vertices = &static_cast<const p2CircleShape&>(shape).center;
        count = 1;
        break;
    case p2Shape::kEdge:
        buffer[0] = static_cast<const p2EdgeShape&>(shape).start;
        buffer[1] = static_cast<const p2EdgeShape&>(shape).end;
        vertices = buffer;
        count = 2;
        break;
    case p2Shape::kPolygon:
        vertices = static_cast<const p2PolygonShape&>(shape).vertices;
        count = static_cast<const p2PolygonShape&>(shape).count;
        break;
    case p2Shape::kChain:
    {
        const p2ChainShape& chain = static_cast<const p2ChainShape&>(shape);
        buffer[0] = chain.vertices[childIndex];
        buffer[1] = childIndex + 1 < chain.count ? chain.vertices[childIndex + 1] : chain.vertices[0];
        vertices = buffer;
        count = 2;
        break;
    }
    case p2Shape::kCapsule:
        buffer[0] = static_cast<const p2CapsuleShape&>(shape).start;
        buffer[1] = static_cast<const p2CapsuleShape&>(shape).end;
        vertices = buffer;
        count = 2;
        break;
    default:
        return;
    }
    radius = shape.radius;
}

int32_t p2ConvexProxy::Support(p2Vector2 direction) const
{
    int32_t best = 0;
    float bestValue = Dot(vertices[0], direction);
    for (int32_t i = 1; i < count; ++i)
    {
        float value = Dot(vertices[i], direction);
        if (value > bestValue)
        {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

namespace
{
struct p2SimplexPoint
{
    p2Vector2 wA, wB, w;
    float a;
    int32_t indexA, indexB;
};

struct p2SupportSimplex
{
    p2SimplexPoint v[3];
    int32_t count;

    float Metric() const
    {
        if (count == 2)
            return (v[0].w - v[1].w).Length();
        if (count == 3)
            return Cross(v[1].w - v[0].w, v[2].w - v[0].w);
        return 0.0f;
    }

    void Reduce2()
    {
        p2Vector2 w1 = v[0].w, w2 = v[1].w;
        p2Vector2 e12 = w2 - w1;
        float d12_2 = -Dot(w1, e12);
        if (d12_2 <= 0.0f)
        {
            v[0].a = 1.0f;
            count = 1;
            return;
        }
        float d12_1 = Dot(w2, e12);
        if (d12_1 <= 0.0f)
        {
            v[1].a = 1.0f;
            v[0] = v[1];
            count = 1;
            return;
        }
        v[0].a = d12_1 / (d12_1 + d12_2);
        v[1].a = d12_2 / (d12_1 + d12_2);
    }

    void Reduce3()
    {
        p2Vector2 w1 = v[0].w, w2 = v[1].w, w3 = v[2].w;
        p2Vector2 e12 = w2 - w1;
        float d12_1 = Dot(w2, e12);
        float d12_2 = -Dot(w1, e12);
        p2Vector2 e13 = w3 - w1;
        float d13_1 = Dot(w3, e13);
        float d13_2 = -Dot(w1, e13);
        p2Vector2 e23 = w3 - w2;
        float d23_1 = Dot(w3, e23);
        float d23_2 = -Dot(w2, e23);
        float n123 = Cross(e12, e13);
        float d123_1 = n123 * Cross(w2, w3);
        float d123_2 = n123 * Cross(w3, w1);
        float d123_3 = n123 * Cross(w1, w2);

        if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        {
            v[0].a = 1.0f;
            count = 1;
        }
        else if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        {
            v[0].a = d12_1 / (d12_1 + d12_2);
            v[1].a = d12_2 / (d12_1 + d12_2);
            count = 2;
        }
        else if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        {
            v[0].a = d13_1 / (d13_1 + d13_2);
            v[2].a = d13_2 / (d13_1 + d13_2);
            v[1] = v[2];
            count = 2;
        }
        else if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        {
            v[1].a = 1.0f;
            v[0] = v[1];
            count = 1;
        }
        else if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        {
            v[2].a = 1.0f;
            v[0] = v[2];
            count = 1;
        }
        else if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        {
            v[1].a = d23_1 / (d23_1 + d23_2);
            v[2].a = d23_2 / (d23_1 + d23_2);
            v[0] = v[2];
            count = 2;
        }
        else
        {
            float sum = d123_1 + d123_2 + d123_3;
            v[0].a = d123_1 / sum;
            v[1].a = d123_2 / sum;
            v[2].a = d123_3 / sum;
            count = 3;
        }
    }

    p2Vector2 SearchDirection() const
    {
        if (count == 1)
            return -v[0].w;
        p2Vector2 e = v[1].w - v[0].w;
        if (Cross(e, -v[0].w) > 0.0f)
            return Cross(1.0f, e);
        return Cross(e, 1.0f);
    }

    void ClosestPoints(p2Vector2& pointA, p2Vector2& pointB) const
    {
        if (count == 1)
        {
            pointA = v[0].wA;
            pointB = v[0].wB;
        }
        else if (count == 2)
        {
            pointA = v[0].a * v[0].wA + v[1].a * v[1].wA;
            pointB = v[0].a * v[0].wB + v[1].a * v[1].wB;
        }
        else
        {
            pointA = v[0].a * v[0].wA + v[1].a * v[1].wA + v[2].a * v[2].wA;
            pointB = pointA;
        }
    }
};
}

void p2ComputeDistance(p2DistanceResult& result, p2DistanceCache& cache, const p2DistanceQuery& query)
{
    const p2ConvexProxy& proxyA = query.proxyA;
    const p2ConvexProxy& proxyB = query.proxyB;

    p2SupportSimplex simplex;
    simplex.count = cache.count;
    for (int32_t i = 0; i < simplex.count; ++i)
    {
        p2SimplexPoint& v = simplex.v[i];
        v.indexA = cache.indexA[i];
        v.indexB = cache.indexB[i];
        v.wA = Apply(query.poseA, proxyA.vertices[v.indexA]);
        v.wB = Apply(query.poseB, proxyB.vertices[v.indexB]);
        v.w = v.wB - v.wA;
        v.a = 0.0f;
    }
    if (simplex.count > 1)
    {
        float metric = simplex.Metric();
        if (metric < 0.5f * cache.metric || metric > 2.0f * cache.metric || metric < p2Epsilon)
            simplex.count = 0;
    }
    if (simplex.count == 0)
    {
        p2SimplexPoint& v = simplex.v[0];
        v.indexA = 0;
        v.indexB = 0;
        v.wA = Apply(query.poseA, proxyA.vertices[0]);
        v.wB = Apply(query.poseB, proxyB.vertices[0]);
        v.w = v.wB - v.wA;
        v.a = 1.0f;
        simplex.count = 1;
    }

    int32_t iterations = 0;
    while (iterations < p2MaxDistanceIterations)
    {
        int32_t savedA[3], savedB[3];
        int32_t savedCount = simplex.count;
        for (int32_t i = 0; i < savedCount; ++i)
        {
            savedA[i] = simplex.v[i].indexA;
            savedB[i] = simplex.v[i].indexB;
        }

        if (simplex.count == 2)
            simplex.Reduce2();
        else if (simplex.count == 3)
            simplex.Reduce3();
        if (simplex.count == 3)
            break;

        p2Vector2 d = simplex.SearchDirection();
        if (d.LengthSquared() < p2EpsilonSquared)
            break;

        p2SimplexPoint& v = simplex.v[simplex.count];
        v.indexA = proxyA.Support(InvRotate(query.poseA.q, -d));
        v.wA = Apply(query.poseA, proxyA.vertices[v.indexA]);
        v.indexB = proxyB.Support(InvRotate(query.poseB.q, d));
        v.wB = Apply(query.poseB, proxyB.vertices[v.indexB]);
        v.w = v.wB - v.wA;
        ++iterations;

        bool duplicate = false;
        for (int32_t i = 0; i < savedCount; ++i)
        {
            if (v.indexA == savedA[i] && v.indexB == savedB[i])
            {
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            break;
        ++simplex.count;
    }

    simplex.ClosestPoints(result.pointA, result.pointB);
    result.distance = (result.pointB - result.pointA).Length();
    result.iterations = iterations;

    cache.metric = simplex.Metric();
    cache.count = uint16_t(simplex.count);
    for (int32_t i = 0; i < simplex.count; ++i)
    {
        cache.indexA[i] = uint8_t(simplex.v[i].indexA);
        cache.indexB[i] = uint8_t(simplex.v[i].indexB);
    }

    if (query.useRadii)
    {
        float rA = proxyA.radius;
        float rB = proxyB.radius;
        if (result.distance > rA + rB && result.distance > p2Epsilon)
        {
            result.distance -= rA + rB;
            p2Vector2 n = Normalized(result.pointB - result.pointA);
            result.pointA += rA * n;
            result.pointB -= rB * n;
        }
        else
        {
            p2Vector2 p = 0.5f * (result.pointA + result.pointB);
            result.pointA = p;
            result.pointB = p;
            result.distance = 0.0f;
        }
    }
}

bool p2ShapesOverlap(const p2Shape& shapeA, int32_t childA, const p2Shape& shapeB, int32_t childB, const p2Pose& poseA,
                     const p2Pose& poseB)
{
    p2DistanceQuery query;
    query.proxyA.FromShape(shapeA, childA);
    query.proxyB.FromShape(shapeB, childB);
    query.poseA = poseA;
    query.poseB = poseB;
    query.useRadii = true;
    p2DistanceCache cache{};
    p2DistanceResult result;
    p2ComputeDistance(result, cache, query);
    return result.distance < p2OverlapThreshold;
}
